#include "shell/Window1.h"

// Placeholder until this part lands.
void Window1::LoadSecurityOptions() {}
void Window1::LoadPrivacyOptions() {}
void Window1::LoadZenOptions() {}
void Window1::LoadNetworkOptions() {}
void Window1::LoadParamSystemOptions() {}
void Window1::LoadPerformanceOptions() {}
