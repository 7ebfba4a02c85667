#pragma once

#include "wadlib/Output.h"

#include <string>

namespace testing_support {

// Collects everything the library prints while it lives.
class CaptureOutput {
public:
    CaptureOutput() { wadlib::out().captureTo(&text); }
    ~CaptureOutput() { wadlib::out().captureTo(nullptr); }
    CaptureOutput(const CaptureOutput&) = delete;
    CaptureOutput& operator=(const CaptureOutput&) = delete;

    // What was printed so far; the capture goes on.
    std::string str() {
        wadlib::out().flush();
        return text;
    }
    // What was printed so far, and a fresh start.
    std::string take() {
        std::string s = str();
        text.clear();
        return s;
    }

private:
    std::string text;
};

} // namespace testing_support
