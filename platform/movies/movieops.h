// The table of entry points of the movie library (liborvane_movies.so), the
// part of the movies layer that links the video codecs. The program loads it
// on the first movie read or written, so that starting needs none of them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/movies/movies.h"

namespace movies {

// Raised whenever a signature below changes: a library of another build is refused.
constexpr int kOpsVersion = 2;

struct Readerinfo {
  int width = 0;
  int height = 0;
  double rate = 0;
  bool novideo = false;
};

struct Ops {
  int version;
  void* (*newreader)();
  void (*freereader)(void*);
  bool (*openfile)(void*, const std::string& path, std::string& message);
  bool (*openbytes)(void*, const void* bytes, size_t size, std::string& message);
  void (*readerinfo)(void*, Readerinfo& info);
  int (*nextframe)(void*, uint8_t* dst, size_t rowBytes, std::string& message);
  int (*nextcolorframe)(void*, uint32_t* dst, size_t rowPixels, std::string& message);
  bool (*endedearly)(void*);
  void* (*newwriter)();
  void (*freewriter)(void*);
  bool (*begin)(void*, int fd, const std::string& container, int width, int height, const Writeoptions& o,
                std::string& message);
  bool (*addframe)(void*, const uint8_t* gray, size_t rowBytes, std::string& message);
  bool (*addcolorframe)(void*, const uint32_t* rgb, size_t rowPixels, std::string& message);
  bool (*finish)(void*, std::string& message);
};

}  // namespace movies

extern "C" const movies::Ops* orvane_movie_ops();
