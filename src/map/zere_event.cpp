#include "map/zere_event.h"

Zere_Event::Zere_Event(const MapEventData& source, int32_t map) : data(source), mapId(map) {
  id = data.id;
  isPlayer = 0;
  MoveTo(data.x, data.y, 0);
  if (data.pages.empty()) return;
  const EventPage& page = data.pages.front();
  SetGraphic(page.graphicFile);
  tile = page.tileNumber;
  direction = pageDirection = page.direction;
  pattern = page.pattern;
  opacity = page.opacity;
  blendMode = page.blendMode;
  optionBytes = page.options.empty() ? std::vector<uint8_t>{0} : page.options;
}
