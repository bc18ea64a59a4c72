#include "FirmwareIdentity.h"

namespace devsim {

FirmwareIdentity IdentityForSets(unsigned, unsigned)
{
    FirmwareIdentity id;
    id.pmBoardId = 7150;
    id.interfaceBoardId = 7131;
    id.mmBoardId = 7250;
    id.pm = {5, 0, 0, 29, 24, 12, 21};
    id.mm = {5, 1, 0};
    return id;
}

} // namespace devsim
