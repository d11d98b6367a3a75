#pragma once
// How long ago the process was launched, for the start-up timing report ("first frame presented
// 95 ms after launch"). On Linux the launch is the kernel's start time of the process (10 ms
// steps), so the time the dynamic linker takes before main counts (unless that start is a second or
// more before main: then a script exec'd the game, and its time is not the game's); elsewhere it is
// the moment the program's static data was set up.

namespace tarvo {

class LaunchTime {
public:
    // Milliseconds since the process was launched.
    static double sinceLaunchMs();
};

}  // namespace tarvo
