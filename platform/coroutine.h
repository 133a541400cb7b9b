#pragma once
// The coroutine library: the standard one, or the older experimental one of toolchains whose C++
// library does not have <coroutine> yet (emscripten's clang 14 takes it with -std=c++20).
#if __has_include(<coroutine>)
#include <coroutine>
namespace deuce {
template <class Promise = void>
using Coroutine_Handle = std::coroutine_handle<Promise>;
using Suspend_Always = std::suspend_always;
}  // namespace deuce
#else
#include <experimental/coroutine>
namespace deuce {
template <class Promise = void>
using Coroutine_Handle = std::experimental::coroutine_handle<Promise>;
using Suspend_Always = std::experimental::suspend_always;
}  // namespace deuce
#endif
