/*
 * Forwards movie reading and writing to a table of functions taken from a library that is loaded
 * on demand. Opening a Reader or beginning a Writer fetches the table and makes a handle; later
 * calls pass that handle back through the same table. Openfile, Openbytes or Begin must therefore
 * come before any frame call.
 */
#include "platform/movies/movies.h"


#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>

#include "platform/modules/modules.h"
#include "platform/movies/movieops.h"

namespace movies {

namespace {

// Only beside the program's own code (or where a test put it), never along a
// search path the environment could change.
modules::Lazylibrary<Ops>& library() {
  static modules::Lazylibrary<Ops> l("liborvane_movies.so", "orvane_movie_ops", kOpsVersion, "the movie libraries",
                                     "the movie library", true);
  return l;
}

const Ops* load(std::string& message) { return library().Get(message); }

}  // namespace

void Uselibraryat(const std::string& path) { library().Useat(path); }

bool Available(std::string& message) { return load(message) != nullptr; }

struct Reader::State {
  // Kept beside the handle so that later calls and the freeing use the table that made it, even
  // after Uselibraryat.
  const Ops* ops = nullptr;
  void* r = nullptr;
  ~State() {
    if (r) ops->freereader(r);
  }
};

// Defaulted here, not in the header, because unique_ptr can only delete State where its definition
// is known.
Reader::Reader() = default;
Reader::~Reader() = default;

bool Reader::Openfile(const std::string& path, std::string& message) {
  const Ops* o = load(message);
  if (!o) return false;
  // Reopening frees the former reader here; a failed load returns earlier and leaves it in place.
  s_ = std::make_unique<State>();
  s_->ops = o;
  s_->r = o->newreader();
  const bool ok = o->openfile(s_->r, path, message);
  // Runs even when opening failed, so that Novideo can tell that case from others.
  takeinfo();
  return ok;
}

bool Reader::Openbytes(const void* bytes, size_t size, std::string& message) {
  const Ops* o = load(message);
  if (!o) return false;
  s_ = std::make_unique<State>();
  s_->ops = o;
  s_->r = o->newreader();
  const bool ok = o->openbytes(s_->r, bytes, size, message);
  takeinfo();
  return ok;
}

void Reader::takeinfo() {
  Readerinfo i;
  s_->ops->readerinfo(s_->r, i);
  width_ = i.width;
  height_ = i.height;
  rate_ = i.rate;
  novideo_ = i.novideo;
}

int Reader::Nextframe(uint8_t* dst, size_t rowBytes, std::string& message) {
  // A reader never opened reports the end of the movie, with message untouched.
  if (!s_) return 0;
  return s_->ops->nextframe(s_->r, dst, rowBytes, message);
}

int Reader::Nextcolorframe(uint32_t* dst, size_t rowPixels, std::string& message) {
  if (!s_) return 0;
  return s_->ops->nextcolorframe(s_->r, dst, rowPixels, message);
}

bool Reader::Endedearly() const { return s_ && s_->ops->endedearly(s_->r); }

std::string Containerforname(const std::string& name) {
  std::string lower = name;
  // tolower needs a value in unsigned char range; a negative char would be undefined.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  auto ends = [&](const char* suffix) {
    const size_t n = std::strlen(suffix);
    // The length test comes first: for "avi" and ".avi", 3 - 4 would wrap round and compare would
    // throw.
    return lower.size() >= n && lower.compare(lower.size() - n, n, suffix) == 0;
  };
  if (ends(".avi")) return "avi";
  if (ends(".mkv")) return "matroska";
  // "Clip.M4V" is lowered to "clip.m4v" and gives "mp4".
  if (ends(".mp4") || ends(".m4v")) return "mp4";
  return "mov";
}

struct Writer::State {
  const Ops* ops = nullptr;
  void* w = nullptr;
  ~State() {
    if (w) ops->freewriter(w);
  }
};

Writer::Writer() = default;
Writer::~Writer() = default;

bool Writer::Begin(int fd, const std::string& container, int width, int height, const Writeoptions& o,
                   std::string& message) {
  const Ops* ops = load(message);
  if (!ops) return false;
  s_ = std::make_unique<State>();
  s_->ops = ops;
  s_->w = ops->newwriter();
  return ops->begin(s_->w, fd, container, width, height, o, message);
}

bool Writer::Addframe(const uint8_t* gray, size_t rowBytes, std::string& message) {
  // Before Begin this is false and sets no message.
  return s_ && s_->ops->addframe(s_->w, gray, rowBytes, message);
}

bool Writer::Addcolorframe(const uint32_t* rgb, size_t rowPixels, std::string& message) {
  return s_ && s_->ops->addcolorframe(s_->w, rgb, rowPixels, message);
}

bool Writer::Finish(std::string& message) { return s_ && s_->ops->finish(s_->w, message); }

}  // namespace movies
