#pragma once
// A device image file that does not fit the register map: a register the map
// needs is missing, or one holds a value that does not fit in 16 bits. The
// routines that walk an image throw copies of the two prototypes below and catch
// them themselves, so these never travel far.
#include <exception>

class exception_param_not_found : public std::exception {
public:
    const char* what() const noexcept override;
};

class exception_incorrect_param_value : public std::exception {
public:
    const char* what() const noexcept override;
};

// Every throw throws a copy of one of these: `throw ParamNotFoundException;`.
extern const exception_param_not_found ParamNotFoundException;
extern const exception_incorrect_param_value IncorrectParamValueException;
