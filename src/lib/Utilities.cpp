/*
 * Wraps the string-table lookup and ends the program folder's path with '/', added where missing.
 */
#include "lib/Utilities.h"

#include "platform/ProgramDir.h"
#include "platform/StringTable.h"

std::string LoadStdString(int id)
{
    return LoadStr(id);
}

std::string ProgramDir()
{
    std::string folder = ProgramFolder().string();
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}
