/*
 * Turns an errno value into its text and shows it in a message box.
 */
#include "lib/SystemErrorMessage.h"

#include <system_error>

#include "platform/DialogService.h"

void ShowLastErrorMessage(int errorNumber)
{
    Dialogs().MessageBox(std::generic_category().message(errorNumber), "GetLastError", MB_OK | MB_ICONINFORMATION);
}
