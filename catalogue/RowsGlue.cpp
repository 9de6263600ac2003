#include "catalogue/Catalogue.h"
#include "catalogue/RowSelection.h"
#include "shell/Window1.h"

namespace {
// Appends the rows that this Firefox admits; the caller has emptied the list and set the header.
void AddAdmittedRows(Window1& window, const std::vector<CatalogueRow>& rows) {
    for (const CatalogueRow* row : Catalogue::AdmittedRows(rows, window.FirefoxVersion))
        window.AddPrefToListBox(row->label, row->names, row->defaults);
}
}  // namespace

void Window1::LoadSecurityOptions() { AddAdmittedRows(*this, Catalogue::SecurityRows()); }
void Window1::LoadPrivacyOptions() { AddAdmittedRows(*this, Catalogue::PrivacyRows()); }
void Window1::LoadZenOptions() { AddAdmittedRows(*this, Catalogue::ZenRows()); }
void Window1::LoadNetworkOptions() { AddAdmittedRows(*this, Catalogue::NetworkRows()); }
void Window1::LoadParamSystemOptions() { AddAdmittedRows(*this, Catalogue::SystemRows()); }
void Window1::LoadPerformanceOptions() { AddAdmittedRows(*this, Catalogue::PerformanceRows()); }
