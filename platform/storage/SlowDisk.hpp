#pragma once
// A disk that takes its time: every write and sync of the preferences database waits a given
// while first, so that a commit spans many milliseconds. For the crash test only (the scripted
// host's --slow-disk): a process killed at a random moment then lands inside a commit, between
// the pages of a transaction, most of the time.
#include <chrono>

namespace velmora {

class SlowDisk {
public:
    // From now on, for every database opened after this call; zero makes the disk fast again.
    static void Install(std::chrono::microseconds perWrite);
};

}  // namespace velmora
