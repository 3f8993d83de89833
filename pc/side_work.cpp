/*
 * Defines a global SideWork that starts zeroed: no cells or painting pending.
 */
#include "pc/side_work.h"

SideWork side_work;
