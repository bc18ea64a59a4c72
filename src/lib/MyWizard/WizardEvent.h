#pragma once
// What happened to the current stage of a wizard, as one byte.
#include <cstdint>

class TWizardEvent {
public:
    enum Code : std::uint8_t {
        StageEntered = 0,    // a stage has become current
        StageLeftByBack = 1, // the current stage is about to be left by Back
        StageLeftByNext = 2, // the current stage is about to be left by Next
        WizardExit = 3,      // the user leaves the wizard
    };

    constexpr explicit TWizardEvent(std::uint8_t code) : code_(code) {}
    constexpr std::uint8_t GetCode() const { return code_; }

private:
    std::uint8_t code_;
};
