#pragma once

#include "ai/vendors/AIProvider.h"

#include <QString>

#include <memory>

namespace tavrin {

// The provider an AI job sends its request through, and the model it asks for.
struct AIProviderChoice {
    std::shared_ptr<AIProvider> provider;
    QString model;
};

} // namespace tavrin
