#pragma once
#include <functional>

// The hourglass while a long catalogue operation runs. The catalogue layer has
// no display; the user interface installs a hook that shows the busy cursor on
// true and takes it back on false (calls nest: every true is followed by one
// false). Without a hook nothing happens, so tools and tests run headless.
using TBusyCursorHook = std::function<void(bool busy)>;

// Replaces the hook; an empty function switches it off. Gives the previous one.
TBusyCursorHook SetBusyCursorHook(TBusyCursorHook hook);

// Shows the busy cursor for its lifetime, also when the operation throws.
class TBusyCursor {
 public:
  TBusyCursor();
  ~TBusyCursor();
  TBusyCursor(const TBusyCursor &) = delete;
  TBusyCursor &operator=(const TBusyCursor &) = delete;
};
