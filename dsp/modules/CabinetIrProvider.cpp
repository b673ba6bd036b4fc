/*
 * Hands out the cabinet response sets of cabinet_irs through the CabinetIrProvider interface, and
 * stops the build when the data's dimensions and the interface's constants differ.
 */
#include "dsp/modules/CabinetIrProvider.h"

#include "data/dsp/cabinet/CabinetIrs.h"

namespace dsp
{
namespace
{
    static_assert (cabinet_irs::numCabinets == CabinetIrProvider::numCabinets
                   && cabinet_irs::numMicrophones == CabinetIrProvider::numMicrophones
                   && cabinet_irs::numArraysPerSet == CabinetIrProvider::numArraysPerSet
                   && cabinet_irs::numSamplesPerArray == CabinetIrProvider::numSamplesPerArray);

    class EmbeddedCabinetIrs final : public CabinetIrProvider
    {
    public:
        const float* getSet (int cabinet, int microphone) const override
        {
            // Sets lie cabinet by cabinet: with seven microphones, cabinet 1 and microphone 1 give
            // set 8.
            return cabinet_irs::setData (cabinet * numMicrophones + microphone);
        }
    };
} // namespace

const CabinetIrProvider& embeddedCabinetIrs()
{
    static const EmbeddedCabinetIrs sets;
    return sets;
}
} // namespace dsp
