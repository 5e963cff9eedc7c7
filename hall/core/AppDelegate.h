#pragma once
// The application object that the host (the Android shell, or the desktop host) creates once the
// drawing surface exists: the start hook, background and foreground, and teardown.

class AppDelegate {
public:
    AppDelegate() = default;
    ~AppDelegate();
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // Sets up the display and the search folders, starts the hall and runs its first scene.
    bool applicationDidFinishLaunching();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
};
