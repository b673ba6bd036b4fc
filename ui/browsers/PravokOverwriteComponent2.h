#pragma once

#include "ui/browsers/PravokOverwriteComponent.h"

namespace ui
{
/** The overwrite question inside the preset browser: after a successful save it also closes the
    browser; after a failed one the browser stays open for another name. [message thread] */
class PravokOverwriteComponent2 : public PravokOverwriteComponent
{
public:
    using PravokOverwriteComponent::PravokOverwriteComponent;

    void okClicked() override;
};
} // namespace ui
