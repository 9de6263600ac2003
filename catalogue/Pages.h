#pragma once
#include <QString>
#include <span>
#include <vector>

struct CatalogueRow;

namespace Catalogue {

// One page of the main list, with its toolbar button.
struct Page {
    QString itemName;     // the button's name, by which the page switch is asked for the page
    QString caption;      // the button's caption
    QString imageName;    // the button's image (shell/Images.h)
    QString loaderName;   // the main window's member that adds the page's rows
    QString sectionName;  // the user.js section of the page's edits; empty on the information page
    const std::vector<CatalogueRow>* rows;  // the page's table; null on the information page
};

// The seven pages in toolbar order: the six category pages, in the order of the user.js
// sections, then the information page.
std::span<const Page, 7> Pages();
std::span<const Page, 6> CategoryPages();

}  // namespace Catalogue
