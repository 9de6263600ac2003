#pragma once
#include <gtest/gtest.h>

#include "platform/gui/GuiServices.h"

// A message dialog as the user sees it.
inline platform::MessageDialog Dialog(platform::DialogIcon icon, const QString& title, const QString& message,
                                      const QString& explanation, const QString& action, bool cancelVisible,
                                      const QString& cancelCaption = QString()) {
    return {.icon = icon,
            .title = title,
            .message = message,
            .explanation = explanation,
            .actionCaption = action,
            .cancelVisible = cancelVisible,
            .cancelCaption = cancelCaption};
}

// Every field that a message dialog shows, compared at once.
inline void ExpectDialog(const platform::MessageDialog& shown, const platform::MessageDialog& expected) {
    EXPECT_EQ(shown.icon, expected.icon);
    EXPECT_EQ(shown.title, expected.title);
    EXPECT_EQ(shown.message, expected.message);
    EXPECT_EQ(shown.explanation, expected.explanation);
    EXPECT_EQ(shown.actionCaption, expected.actionCaption);
    EXPECT_EQ(shown.cancelVisible, expected.cancelVisible);
    EXPECT_EQ(shown.cancelCaption, expected.cancelCaption);
}
