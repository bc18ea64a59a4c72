#include "lib/ParamFileExceptions.h"

// The texts are the same in every language of the program.
const char* exception_param_not_found::what() const noexcept
{
    return "Parameter not found in the file!";
}

const char* exception_incorrect_param_value::what() const noexcept
{
    return "Incorrected parameter value in the file!";
}

const exception_param_not_found ParamNotFoundException;
const exception_incorrect_param_value IncorrectParamValueException;
