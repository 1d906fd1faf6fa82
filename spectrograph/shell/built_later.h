#pragma once
// A subsystem the core builds after the adapters that reach it: an adapter holds the place it
// will be built in, not the whole core.

#include <memory>

namespace spectrograph::shell {

template <class T>
using BuiltLater = const std::unique_ptr<T>&;

}  // namespace spectrograph::shell
