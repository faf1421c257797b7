#pragma once
// Connects the plain C++ layers' hooks (shell open, busy cursor) to Qt. The
// program calls this once after the application object exists; tests install
// their own handlers instead.
void InstallPlatformHooks();
