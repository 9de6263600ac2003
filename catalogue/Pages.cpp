#include "catalogue/Catalogue.h"

namespace Catalogue {

std::span<const Page, 7> Pages() {
    static const Page pages[] = {
        {QStringLiteral("ToolbarItemSecure"), QStringLiteral("Sécurité"), QStringLiteral("security_x48"),
         QStringLiteral("LoadSecurityOptions"), QStringLiteral("Security & Protection"), &SecurityRows()},
        {QStringLiteral("ToolbarItemPrivacy"), QStringLiteral("Vie privée"), QStringLiteral("Privacy_x48"),
         QStringLiteral("LoadPrivacyOptions"), QStringLiteral("Privacy & Anonymity"), &PrivacyRows()},
        {QStringLiteral("ToolbarItemPesky"), QStringLiteral("Zen"), QStringLiteral("ZenUser_x48"),
         QStringLiteral("LoadZenOptions"), QStringLiteral("Zen"), &ZenRows()},
        {QStringLiteral("ToolbarItemNetwork"), QStringLiteral("Réseau"), QStringLiteral("NetworkLanConnect_x48"),
         QStringLiteral("LoadNetworkOptions"), QStringLiteral("Network & Connectivity"), &NetworkRows()},
        {QStringLiteral("ToolbarItemParamSystem"), QStringLiteral("Système"), QStringLiteral("System_Settings_x48"),
         QStringLiteral("LoadParamSystemOptions"), QStringLiteral("System & customization"), &SystemRows()},
        {QStringLiteral("ToolbarItemPerf"), QStringLiteral("Performance"), QStringLiteral("performance_x48"),
         QStringLiteral("LoadPerformanceOptions"), QStringLiteral("Optimization & Performance"), &PerformanceRows()},
        {QStringLiteral("ToolIbartemInfos"), QStringLiteral("Informations"), QStringLiteral("Informations_x48"),
         QStringLiteral("LoadInformationOptions"), QString(), nullptr},
    };
    return pages;
}

}  // namespace Catalogue
