#pragma once
// Replies from xcb are allocated by the library with malloc and given back with free().
#include <cstdlib>
#include <memory>

namespace capyra {

struct TXcbFree {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using TXcbReply = std::unique_ptr<T, TXcbFree>;

}  // namespace capyra
