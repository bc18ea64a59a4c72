#pragma once
// Shows the system's text for an error number (errno) in a message box with the
// caption "GetLastError", an information icon and an OK button.
void ShowLastErrorMessage(int errorNumber);
