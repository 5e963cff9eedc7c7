#pragma once
// The shop's listener sits with the hall core, so that the table scene (below the shop) can
// implement it.

#include "hall/core/MobilePayListener.h"
