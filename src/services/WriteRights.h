#pragma once
// The description's rights on every road that writes a parameter the user
// edits: a road asks before it composes, sends nothing the running level may
// not write, and tells each refusal in the words of the register page's own
// ("Данный параметр предназначен только для чтения"). The access key and the
// closing write of the protected access are no parameters in this sense:
// the roads that need them write them by their own composers.
#include <string>
#include <vector>

class CommunicationPlan;
class TParametersDescription;

// False only for a parameter the description defines and `level` may not
// write (IsParamWritable): a name the description lacks is for the road to
// tell in its own way.
bool MayWriteParam(const TParametersDescription& map, const std::string& name, int level);
// Those of `names` that `level` may not write, in their order.
std::vector<std::string> RefusedParams(const TParametersDescription& map, const std::vector<std::string>& names,
                                       int level);
// The parameters that the plan's register writes (the processor-module map
// `pm`) set and `level` may not write, in plan order; the access key's
// register is the protected access's own and never one of them.
std::vector<std::string> PlanWriteRefusals(const CommunicationPlan& plan, const TParametersDescription& pm, int level);
// The journal's line for a write that was refused and not sent:
// "<name> - Данный параметр предназначен только для чтения".
std::string WriteRefusedLine(const std::string& name);
// Journals WriteRefusedLine of each name as an error.
void JournalRefusedWrites(const std::vector<std::string>& names);
