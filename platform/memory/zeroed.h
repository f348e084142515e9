// A table of fixed length whose elements start as their value-initialised
// selves, taken from calloc: a large one comes as fresh pages from the
// system, touched only where the program writes. For tables that live for
// the whole run and are mostly unused; a std::vector of the same length
// would write every byte of it while the program starts.
#pragma once
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

template <class T>
class Zeroedvector {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                "elements are made from zeroed bytes and never destroyed");

 public:
  explicit Zeroedvector(size_t n) : p_(static_cast<T*>(std::calloc(n ? n : 1, sizeof(T)))), n_(n) {
    if (!p_) throw std::bad_alloc();
    // Zero bytes stand for a value-initialised element only where that is
    // what they are; otherwise every element is written.
    static const T blank{};
    static const unsigned char zeros[sizeof(T)] = {};
    if (std::memcmp(&blank, zeros, sizeof(T)) != 0)
      for (size_t i = 0; i < n_; ++i) std::memcpy(static_cast<void*>(p_ + i), &blank, sizeof(T));
  }
  ~Zeroedvector() { std::free(p_); }
  Zeroedvector(const Zeroedvector&) = delete;
  Zeroedvector& operator=(const Zeroedvector&) = delete;

  T& operator[](size_t i) { return p_[i]; }
  const T& operator[](size_t i) const { return p_[i]; }
  size_t size() const { return n_; }
  bool empty() const { return n_ == 0; }
  T* data() { return p_; }
  const T* data() const { return p_; }
  T* begin() { return p_; }
  T* end() { return p_ + n_; }
  const T* begin() const { return p_; }
  const T* end() const { return p_ + n_; }

 private:
  T* p_;
  size_t n_;
};
