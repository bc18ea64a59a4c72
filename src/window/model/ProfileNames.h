#pragma once
// Poll-list profiles are sections of the program's settings file named by the
// user, so a name must never reach a section the program keeps for itself or
// be one the file cannot hold. Names are compared as the settings file
// compares section names: without regard to case.
#include <optional>
#include <string>
#include <vector>

// The settings file's own sections.
extern const std::vector<std::string> kProgramSections;

bool SameProfileName(const std::string& a, const std::string& b);
bool ProfileExists(const std::vector<std::string>& profiles, const std::string& name);

// The message that refuses the name, or nothing when it may be used: a
// program section in any case, "[", "]", "=", a line break, other control
// characters or blanks around the name.
std::optional<std::string> ProfileNameRefusal(const std::string& name);

// "Profile_0" -> "Profile_1", "Profile_9" -> "Profile_10", "Profile_007" ->
// "Profile_8"; a name without a digit suffix after an inner "_" gets "_0".
// A suffix too long for a number counts as no suffix.
std::string IncrementNameSuffix(const std::string& name);
std::string MakeUniqueProfileName(const std::vector<std::string>& profiles, std::string name);
