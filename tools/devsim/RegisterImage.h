#pragma once
// The device register image (".mbr"): an INI text with CR LF line ends. Section
// "UserRegs" has one key per register of every processor-module parameter in
// register order (a two-register value low word first), the words in unsigned
// decimal, then "CheckSum", the sum of the words modulo 65536; section "Config"
// has "DateTime", the time of writing.
#include <filesystem>
#include <string>

namespace devsim {

class FlowmeterModel;

// The image text of the model's registers; the access key register is saved as 0.
std::string RegisterImageText(const FlowmeterModel& model, const std::string& dateTime);
// Writes through a temporary file and a rename; throws std::runtime_error.
void SaveRegisterImage(const FlowmeterModel& model, const std::filesystem::path& file);
// Reads every register of the model's map from the image; nothing changes unless
// the whole image is good. Throws std::runtime_error naming the file and what is
// wrong: unreadable, a register missing or not a number, a bad or absent checksum.
void LoadRegisterImage(FlowmeterModel& model, const std::filesystem::path& file);

} // namespace devsim
