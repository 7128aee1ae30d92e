// in_kingdom.h: a test fixture that runs game functions in-process inside a
// temporary directory (with its own tv2/), on the scripted console.
#pragma once

#include "call/call.h"
#include "kingdom/kingdom.h"
#include "faults/file_faults.h"
#include "platform/clock_script.h"
#include "platform/console_script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

// Runs f as the top of the program would: a call that ends runs the saving exit.
template <class F>
void as_the_top(F f) {
    try {
        f();
    } catch (const call_ended&) {
        leave_door();
    }
}

class in_kingdom : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/tv2unit.XXXXXX";
        dir_ = ::mkdtemp(tmpl);
        old_ = std::filesystem::current_path();
        std::filesystem::create_directories(dir_ + "/tv2");
        std::filesystem::current_path(dir_);
        reset_session();
        script_console_start("");
    }
    // For kingdoms played on the scripted console alone: the game's pauses
    // pass on a clock of the test's own, at once. (Tests of a real line keep
    // the real clock, which the line's own waits follow.)
    static void start_scripted_clock() {
        if (!script_clock_running()) script_clock_start();
    }
    void TearDown() override {
        script_clock_stop();
        script_console_stop();
        std::filesystem::current_path(old_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // Writes a file relative to the kingdom's directory.
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(name, std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Runs f; true when it ended the program (door_exit), its status in `status`.
    template <class F>
    bool ends(F f, int* status = nullptr) {
        try {
            as_the_top(f);
        } catch (const door_exit& e) {
            if (status) *status = e.status;
            return true;
        }
        return false;
    }
    std::string dir_;
    std::filesystem::path old_;
};
