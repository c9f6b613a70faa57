#include "net/net_download.h"

NetDownload gNetDownload;

void NetDownload::Poll() {}
void NetDownload::Abort() {}
