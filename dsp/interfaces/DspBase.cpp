/*
 * Implements the shared reset; initialise runs last, so whatever it sets survives the clearing.
 */
#include "dsp/interfaces/DspBase.h"

namespace dsp
{
void DspBase::reset()
{
    clearState();
    initialise();
}
} // namespace dsp
