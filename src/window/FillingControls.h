#pragma once
// Set while the program itself writes values into bound controls, so that
// their change handlers mark nothing modified. The binding table neither sets
// nor reads it. GUI thread only.
extern bool FillingControls;

// Sets FillingControls for its lifetime and puts back what it found.
class FillingControlsScope {
public:
    FillingControlsScope() : saved_(FillingControls) { FillingControls = true; }
    ~FillingControlsScope() { FillingControls = saved_; }
    FillingControlsScope(const FillingControlsScope&) = delete;
    FillingControlsScope& operator=(const FillingControlsScope&) = delete;

private:
    bool saved_;
};
