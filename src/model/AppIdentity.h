#pragma once

namespace tavrin {

// The application's one reverse-DNS identifier: keyring service, log identifier and the
// prefix of worker labels.
inline constexpr char kAppIdentifier[] = "app.tavrin.Tavrin";
inline constexpr char kAppName[] = "Tavrin";

} // namespace tavrin
