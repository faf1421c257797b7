#include "platform/core/BusyCursor.h"

#include <utility>

namespace {
TBusyCursorHook &Hook() {
  static TBusyCursorHook hook;
  return hook;
}
}  // namespace

TBusyCursorHook SetBusyCursorHook(TBusyCursorHook hook) {
  return std::exchange(Hook(), std::move(hook));
}

TBusyCursor::TBusyCursor() {
  if (Hook()) Hook()(true);
}

TBusyCursor::~TBusyCursor() {
  // A hook that throws must not end the program from a destructor.
  try {
    if (Hook()) Hook()(false);
  } catch (...) {
  }
}
