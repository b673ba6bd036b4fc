#include "dsp/convolution/ConvolverSpectra.h"

namespace dsp
{
ConvolverSpectra::ConvolverSpectra (int partitions, int maxFftSize)
    : numPartitions (partitions),
      currentFftSize (maxFftSize),
      stride (RealFft::alignedStride (maxFftSize + 2)),
      storage ((size_t) (2 * partitions * stride))
{
}
} // namespace dsp
