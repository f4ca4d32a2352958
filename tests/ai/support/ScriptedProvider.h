#pragma once

#include "ai/vendors/AIProvider.h"

#include <QList>
#include <QString>

#include <exception>
#include <utility>
#include <variant>

namespace tavrin::testing {

// A provider that records the request it is sent and answers from a script.
class ScriptedProvider final : public AIProvider {
public:
    explicit ScriptedProvider(std::variant<StructuredResponse, std::exception_ptr> answer)
        : answer_(std::move(answer)) {}

    const AIProviderDescriptor& descriptor() const override {
        return AIProviderDescriptor::anthropic();
    }
    QList<AIModelInfo> listModels(std::stop_token) const override { return {}; }
    StructuredResponse sendStructuredRequest(const StructuredRequest& request, const QString& model,
                                             std::stop_token) const override {
        requests.append(request);
        models.append(model);
        if (const auto* error = std::get_if<std::exception_ptr>(&answer_))
            std::rethrow_exception(*error);
        return std::get<StructuredResponse>(answer_);
    }

    mutable QList<StructuredRequest> requests;
    mutable QList<QString> models;

private:
    std::variant<StructuredResponse, std::exception_ptr> answer_;
};

} // namespace tavrin::testing
