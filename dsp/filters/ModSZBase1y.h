#pragma once

// First-order analog-prototype section: ModSZBase1y is ModSZBaseY<1>.
#include "dsp/filters/ModSZBaseY.h"
