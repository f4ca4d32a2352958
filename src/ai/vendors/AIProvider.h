#pragma once

#include "ai/vendors/AIModelInfo.h"
#include "ai/vendors/AIProviderDescriptor.h"
#include "ai/vendors/StructuredRequest.h"
#include "ai/vendors/StructuredResponse.h"

#include <QList>
#include <QString>

#include <stop_token>

namespace tavrin {

// One AI vendor's back end. Both operations block until the vendor answers and throw
// AIError or Cancelled.
class AIProvider {
public:
    virtual ~AIProvider() = default;

    virtual const AIProviderDescriptor& descriptor() const = 0;
    // The models the API key can use, in the order the provider decides.
    virtual QList<AIModelInfo> listModels(std::stop_token token) const = 0;
    virtual StructuredResponse sendStructuredRequest(const StructuredRequest& request,
                                                     const QString& model,
                                                     std::stop_token token) const = 0;
};

} // namespace tavrin
