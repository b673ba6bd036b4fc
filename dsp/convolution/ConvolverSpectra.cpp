/*
 * Allocates both channels' spectra in one block.
 */
#include "dsp/convolution/ConvolverSpectra.h"

namespace dsp
{
// The stride stays at maxFftSize's value even after setFftSize selects a smaller size.
ConvolverSpectra::ConvolverSpectra (int partitions, int maxFftSize)
    : numPartitions (partitions),
      currentFftSize (maxFftSize),
      stride (splitStride (maxFftSize)),
      storage ((size_t) (2 * partitions * stride))
{
}
} // namespace dsp
