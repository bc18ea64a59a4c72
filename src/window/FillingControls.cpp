/*
 * Holds the one flag that FillingControlsScope sets and restores.
 */
#include "window/FillingControls.h"

bool FillingControls = false;
