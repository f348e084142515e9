// The program's own libraries (liborvane_*.so) that link large outside
// libraries: each is opened on first use, so that starting maps none of them.
#pragma once
#include <mutex>
#include <string>

namespace modules {

// The path of `file` (a bare file name) in the folder of the program's code:
// the shared library the code is built into, or the executable. Empty when
// that folder cannot be found.
std::string Besideprogram(const char* file);

// Opens the library at `path` (Besideprogram(file) when `path` is empty) and
// answers the address of its entry point `entry`, for the caller to call as
// the function it is; null with why it could not be had (the library is
// absent or broken, or has no such entry point).
void* Open(const char* file, const std::string& path, const char* entry, std::string& why);

// One of those libraries, opened at its first use through the table of entry
// points (Ops, with its `version`) that its function `entry` answers. What
// the first use found stands for every later one, until Useat names another
// place.
template <typename Ops>
class Lazylibrary {
 public:
  // lacking names it in "this system lacks <lacking> (why)"; other in
  // "<other> belongs to another version", followed by its path when
  // namePath, for a table of another version than `version`.
  Lazylibrary(const char* file, const char* entry, int version, const char* lacking, const char* other,
              bool namePath = false)
      : file_(file), entry_(entry), version_(version), lacking_(lacking), other_(other), namePath_(namePath) {}

  // The table, or null with why it cannot be had.
  const Ops* Get(std::string& why) {
    std::lock_guard<std::mutex> guard(lock_);
    if (!tried_) {
      tried_ = true;
      std::string e;
      auto table = reinterpret_cast<const Ops* (*)()>(Open(file_, path_, entry_, e));
      const Ops* o = table ? table() : nullptr;
      if (!table) {
        failure_ = std::string("this system lacks ") + lacking_ + " (" + e + ")";
      } else if (!o || o->version != version_) {
        failure_ = other_;
        if (namePath_) {
          failure_ += ' ';
          failure_ += path_.empty() ? Besideprogram(file_) : path_;
        }
        failure_ += " belongs to another version";
      } else {
        ops_ = o;
      }
    }
    if (!ops_) why = failure_;
    return ops_;
  }

  // Where the library is looked for from now on (tests); empty: beside the
  // program's code. The next use opens it afresh.
  void Useat(const std::string& path) {
    std::lock_guard<std::mutex> guard(lock_);
    path_ = path;
    tried_ = false;
    ops_ = nullptr;
    failure_.clear();
  }

 private:
  const char* file_;
  const char* entry_;
  int version_;
  const char* lacking_;
  const char* other_;
  bool namePath_;
  std::mutex lock_;
  bool tried_ = false;
  const Ops* ops_ = nullptr;
  std::string failure_;
  std::string path_;
};

}  // namespace modules
