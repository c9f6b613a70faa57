#pragma once
// A read stream on one game file, archived or plain, through the archive-aware file layer. The file layer
// installs OpenFileStream as the platform's file opener, so the platform's loaders that read by path (images,
// movies) read game files through it too.

#include <memory>
#include <string_view>

#include "platform/file_source.h"

using FileStream = platform::FileSource;

// Opens a game file through the archive-aware file layer; null when it is found nowhere.
std::unique_ptr<FileStream> OpenFileStream(std::string_view path);
