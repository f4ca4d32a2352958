#pragma once

#include "ai/vendors/AICapability.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <set>

namespace tavrin {

// One AI vendor as the application knows it: a fixed, built-in table entry.
struct AIProviderDescriptor {
    QString id;
    QString name;
    QUrl consoleURL;
    QString keyHint;
    QList<QString> setupSteps;
    std::set<AICapability> capabilities;
    QString defaultModel;

    bool operator==(const AIProviderDescriptor&) const = default;

    // Built once on first use (thread-safe), the same value afterwards.
    static const AIProviderDescriptor& openAI();
    static const AIProviderDescriptor& anthropic();
    // Catalogue order: the provider picker's order and the fallback order.
    static const QList<AIProviderDescriptor>& all();
};

} // namespace tavrin
