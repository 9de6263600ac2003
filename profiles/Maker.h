#pragma once

// The maker's web site (user.js header, About window, update dialog) and update server.
namespace Maker {
inline constexpr const char* WebSite = "https://www.torvik.fr";
inline constexpr const char* UpdateHost = "https://update.torvik.fr";
inline constexpr const char* UpdatePath = "/auto-update/vantirel/version.txt";
inline constexpr const char* DonateUrl = "https://www.paypal.com/donate/?hosted_button_id=VANTIREL";
}  // namespace Maker
