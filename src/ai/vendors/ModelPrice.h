#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace tavrin {

// List prices of one model, US dollars per million tokens.
struct ModelPrice {
    double inputPerMillion = 0;
    double outputPerMillion = 0;

    bool operator==(const ModelPrice&) const = default;
};

// The first row of the built-in table whose prefix begins the model id (case-sensitive);
// nothing for a model without a listed price.
std::optional<ModelPrice> modelPrice(const QString& modelID);

// US dollars for a request of these token counts at these prices.
double costUSD(const ModelPrice& price, qint64 inputTokens, qint64 outputTokens);

// A sum of dollars as shown beside an estimate: "less than $0.01" below one cent, else
// "$0.08" (two decimals, a point in every locale).
QString dollarAmountText(double usd);

// "about 15,000 tokens, roughly $0.08 at list prices." (digit grouping of the current
// locale), or the pricing hint for a model without a listed price.
QString usageSummaryText(qint64 inputTokens, qint64 outputTokens, const QString& modelID);

} // namespace tavrin
