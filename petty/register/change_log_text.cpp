/*
 * Builds the change-log texts for an edited voucher and for a replaced bill: amounts compare as
 * numbers read from the box text, while employee and type compare as text.
 */
#include "petty/register/change_log_text.h"

#include <optional>

#include "platform/forms/text_editing.h"
#include "platform/vb/amount_text.h"
#include "platform/vb/numeric_text.h"

namespace petty {

namespace {

// A box whose number is beyond the currency range counts as changed.
bool amountChanged(vb::Currency before, const std::string& boxText) {
    const std::optional<vb::Currency> now = vb::boxNumber(boxText);
    return !now || *now != before;
}

}  // namespace

std::string changeLogText(const VoucherSnapshot& before, const VoucherEntryTexts& now) {
    struct Amount {
        const char* name;
        vb::Currency before;
        const std::string& now;
    };
    std::string text;
    // The list order sets precedence: Expense is written over Credit, and Credit over Debit.
    for (const Amount& a : {Amount{"Debit", before.debit, now.debit}, Amount{"Credit", before.credit, now.credit},
                            Amount{"Expense", before.expenseFromAdvance, now.expenseFromAdvance}})
        if (amountChanged(a.before, a.now))
            text = std::string(a.name) + " changed from " + vb::amountText(a.before) + " to " + a.now;
    // Employee and type are appended with a leading space, so the text begins with a space when no
    // amount changed.
    if (now.employee != before.employee) text += " " + before.employee + " -> " + now.employee;
    if (now.transType != before.transType) text += " " + before.transType + " -> " + now.transType;
    return text;
}

std::string replacedBillLogText(int64_t voucherId, const std::string& replaced, const std::string& billName,
                                const std::vector<std::filesystem::path>& keptAs) {
    std::string text = "Bill of voucher No:" + std::to_string(voucherId) + " replaced: " + replaced + " -> " + billName;
    // The first kept path gets the ", kept as " lead and later ones only a comma; each shows just
    // its folder and file name.
    for (size_t i = 0; i < keptAs.size(); ++i)
        text += (i == 0 ? ", kept as " : ", ") + (keptAs[i].parent_path().filename() / keptAs[i].filename()).string();
    // Only this text is cut here; changeLogText returns its text uncut.
    return cutToChangeLogLength(text);
}

std::string cutToChangeLogLength(const std::string& text) {
    size_t end = 0;
    // Steps by whole characters until kChangeLogLength characters or the end of the text, so a
    // multi-byte character is never split; an empty text gives an empty result.
    for (size_t n = 0; n < kChangeLogLength && end < text.size(); ++n) end = forms::characterEnd(text, end);
    return text.substr(0, end);
}

}  // namespace petty
