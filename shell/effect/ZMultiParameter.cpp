/*
 * Drives a list of target parameters from one value in 0..1. In bank mode each enabled row takes
 * its value from its own stored banks; otherwise the row maps the position itself, with the first
 * row passed along as reference. Toggle, SyncSwitch and AdvanceTransition move the position of the
 * switch and trigger modes block by block, and Apply writes the results to the owner's parameters.
 * The target lock guards the rows; code that also needs the processing lock takes that one first.
 * The text functions convert the value to text and back, through the first row's target where the
 * value mode asks for it.
 */
#include "shell/effect/ZMultiParameter.h"

#include <algorithm>
#include <cmath>

#include "core/ZException.h"
#include "core/ZFormat.h"
#include "io/ZXmlItem.h"
#include "shell/effect/ZAudioEffectPluginToAudioPluginAdapter.h"
#include "shell/targets/ZRowTextBindings.h"
#include "values/ZFormatUnits.h"
#include "values/ZParameterText.h"
#include "values/names/ZEnumNameTable.h"
#include "values/parameters/ZParameterAdapters.h"

using Row = ZMultiParameter::Row;
using Link = ZShellTargetTypes::ZParameterLink;

namespace {

// The margin is far below the spacing of doubles around 1, so for values of that size this is a
// test for equality.
bool Near(double a, double b) {
    return std::fabs(a - b) < 1e-50;
}

// NaN is caught first because clamp would pass it through, and GetBankValue converts the result to
// an integer.
double Unit(double x) {
    return std::isnan(x) ? 0.0 : std::clamp(x, 0.0, 1.0);
}

// An empty text removes the attribute, so saving into an item used before leaves no old text
// behind.
void SaveText(ZXmlItem& item, const char* name, const ZString& text) {
    if (text.IsEmpty())
        item.RemoveAttribute(name);
    else
        item.SetAttribute(name, text);
}

// A real attribute, fallback when absent or not a number, limited to minimum..maximum.
double ReadReal(ZXmlItem& item, const char* name, double fallback, double minimum, double maximum) {
    if (!item.HasAttribute(name)) return fallback;
    // This GetAttribute call names no attribute; it relies on the HasAttribute call just before
    // it, so the two must stay together.
    const double v = ZString::ToDouble(item.GetAttribute());
    if (std::isnan(v)) return fallback;
    return std::clamp(v, minimum, maximum);
}

// No limits are applied here: Store tests the result against 0 or clamps it itself.
int64_t ReadInt(ZXmlItem& item, const char* name, int64_t fallback) {
    if (!item.HasAttribute(name)) return fallback;
    return ZString::ToInt64(item.GetAttribute());
}

} // namespace

ZMultiParameter::ZMultiParameter()
    : Container(ZAudioEffectPluginToAudioPluginAdapter::MultiParameterTargetsLock) {
    // The binding must exist before Reset runs, since Reset attaches it to the value's
    // description.
    valueTextBinding_ = ZRowTextBindings::Add({this, &ValueText});
    Reset();
}

ZMultiParameter::~ZMultiParameter() {
    // The binding holds this object's address, so it must not outlive the object.
    ZRowTextBindings::Remove(valueTextBinding_);
}

// One lock serves every multiparameter, so a single guard also covers the other object when rows
// are copied between two of them.
ZLock& ZMultiParameter::TargetLock() {
    return ZAudioEffectPluginToAudioPluginAdapter::MultiParameterTargetsLock;
}

ZMultiParameter& ZMultiParameter::operator=(const ZMultiParameter& other) {
    if (this == &other) return *this;
    ZSynchronizerGuard guard(TargetLock());
    if (rows.GetCount() == 0) Add(new Row());
    // The first row object is kept and assigned into, while the further rows are replaced by fresh
    // copies.
    rows.Truncate(1);
    if (other.rows.GetCount() > 0) *rows[0] = *other.rows[0];
    for (int32_t i = 1; i < other.rows.GetCount(); ++i)
        Add(new Row(*other.rows[i]));
    BindTargetCallbacks();
    for (int32_t r = 0; r < EditRowCount; ++r)
        for (int32_t f = 0; f < EditRowCount; ++f)
            editRows[r][f] = other.editRows[r][f];
    std::copy(other.pushedEditValues, other.pushedEditValues + EditRowCount * EditRowCount, pushedEditValues);
    learning = other.learning.load();
    name = other.name;
    group = other.group;
    info = other.info;
    enabled = other.enabled;
    value = other.value;
    // The description was just copied from the other object, so it is bound again to make its text
    // callback work on this object's rows and mode.
    ZRowTextBindings::Bind(value, valueTextBinding_);
    switchTime = other.switchTime;
    valueParameter = other.valueParameter;
    valueMode = other.valueMode;
    inTransition = other.inTransition;
    position = other.position;
    direction = other.direction;
    sampleRate = other.sampleRate;
    index = other.index;
    textGuard = other.textGuard;
    applyGuard = other.applyGuard;
    mode = other.mode;
    bankCount = other.bankCount;
    return *this;
}

// Returns the settings to their defaults but keeps the first row object, which is only disabled.
// The index is kept too, and the default name is built from it.
void ZMultiParameter::Reset() {
    ZSynchronizerGuard guard(TargetLock());
    if (rows.GetCount() == 0) Add(new Row());
    rows.Truncate(1);
    rows[0]->parameterEnabled = false;
    enabled.SetBool(ZString("Enabled"), ZString("Enabled"), ZString(), false);
    // The name stays once the host parameter has renamed the description.
    const ZString valueName = value.name.IsEmpty() ? ZString("Value") : value.name;
    value.SetFloat(valueName, ZString("Value"), ZString(), 0, 1, 0.5);
    ZRowTextBindings::Bind(value, valueTextBinding_);
    switchTime.SetFloat(ZString("Switch time"), ZString("SwitchTime"), ZString(), 0, 60, 1.0, ZString(),
                        &ZParameterTextTimeMS);
    switchTime.v.real.scale = ZPluginParameterInfo::ScaleSquare;
    position = 0;
    direction = 1;
    mode = ZMultiParameterModeNormal;
    valueMode = ZMultiParameterValuePercents;
    learning = false;
    inTransition = false;
    textGuard = false;
    applyGuard = false;
    bankCount = 4;
    name = DefaultName();
    group = ZString();
    info = ZString();
}

ZString ZMultiParameter::DefaultName() const {
    return ZString("MultiParameter ") + ZString::FromInt64(index + 1);
}

// Limits the count whatever the field holds, so n - 1 is never negative and bank positions stay
// within the permitted number of banks.
int32_t ZMultiParameter::GetBankCount() const {
    return std::clamp(bankCount, 1, MaxBankCount);
}

double ZMultiParameter::ReadValue() const {
    return Link::Read(value);
}

// Storage.

void ZMultiParameter::Store(const ZStoreArchive& archive) {
    // Without an item or an owner nothing is saved or loaded. Several settings are left out of the
    // item when they hold their default, and the fallbacks used on loading have to match those
    // defaults: 1.0 for the switch time, 0.5 for the default value and 4 for the bank count.
    if (!archive.item || !owner) return;
    ZXmlItem& item = *archive.item;
    if (archive.IsSaving()) {
        SaveText(item, "Name", name);
        if (enabled.v.boolean.value)
            item.SetAttribute("Enabled", "1");
        else
            item.RemoveAttribute("Enabled");
        SaveText(item, "Group", group);
        SaveText(item, "Info", info);
        item.SetAttribute("Mode", ZEnumNameTable<ZMultiParameterMode>::GetName(mode));
        item.SetAttribute("ValueMode", ZEnumNameTable<ZMultiParameterValueMode>::GetName(valueMode));
        const double time = Link::Read(switchTime);
        if (Near(time, 1.0))
            item.RemoveAttribute("SwitchTime");
        else
            item.SetAttribute("SwitchTime", time);
        item.SetAttribute("Value", ReadValue());
        if (Near(value.v.real.defaultValue, 0.5))
            item.RemoveAttribute("DefaultValue");
        else
            item.SetAttribute("DefaultValue", value.v.real.defaultValue);
        if (mode == ZMultiParameterModeBanks && bankCount != 4)
            item.SetAttribute("BankCount", int32_t(bankCount));
        else
            item.RemoveAttribute("BankCount");
        // The list function appends; rows an earlier save left in this item would load again as
        // rows of their own.
        item.RemoveSubItems(ZString("Parameter"));
        ZStoreMultiParameterParameters(archive, rows, ZString("Parameter"), false, *this);
        return;
    }

    // The mode and the bank count must be read before the rows, because each row's own Store is
    // given both.
    name = item.GetAttribute("Name", ZString());
    enabled.v.boolean.value = ReadInt(item, "Enabled", 0) != 0 ? 1 : 0;
    group = item.GetAttribute("Group", ZString());
    info = item.GetAttribute("Info", ZString());
    mode = item.HasAttribute("Mode") ? ZEnumNameTable<ZMultiParameterMode>::Find(item.GetAttribute())
                                     : ZMultiParameterModeNormal;
    valueMode = item.HasAttribute("ValueMode")
                    ? ZEnumNameTable<ZMultiParameterValueMode>::Find(item.GetAttribute())
                    : ZMultiParameterValuePercents;
    Link::Write(switchTime, ReadReal(item, "SwitchTime", 1.0, 0.0, 60.0));
    // The value picks banks and positions: it never leaves 0..1.
    Link::Write(value, ReadReal(item, "Value", Unit(ReadValue()), 0.0, 1.0));
    value.v.real.defaultValue = ReadReal(item, "DefaultValue", 0.5, 0.0, 1.0);
    // Set first, so that a count from an earlier bank setting does not survive loading another
    // mode.
    bankCount = 4;
    if (mode == ZMultiParameterModeBanks)
        bankCount = int32_t(std::clamp<int64_t>(ReadInt(item, "BankCount", 4), 1, MaxBankCount));

    {
        ZSynchronizerGuard guard(TargetLock());
        if (rows.GetCount() == 0) Add(new Row());
        // One row stays and the read rows are appended behind it. Three stored rows therefore give
        // four here; the second is copied into the first and removed, which leaves three in their
        // stored order.
        rows.Truncate(1);
        ZStoreMultiParameterParameters(archive, rows, ZString("Parameter"), false, *this);
        if (rows.GetCount() > 1) {
            // The first row object carries the host parameters: it takes the first read row.
            *rows[0] = *rows[1];
            rows.RemoveAt(1);
        } else {
            // The older form: the first row's attributes on the multiparameter's own item.
            rows[0]->Store(archive, *owner, mode, bankCount);
        }
        BindTargetCallbacks();
    }
    learning = false;
    inTransition = false;
    // Loading starts no glide by itself: the position goes straight to the end nearer the value. A
    // switch stored at 0.7 starts at 1, and SyncSwitch then finds value and switch in agreement.
    position = ReadValue() >= 0.5 ? 1.0 : 0.0;
}

void ZStoreMultiParameterParameters(const ZStoreArchive& archive, ZList<Row>& rows, const ZString& name,
                                    bool clearFirst, ZMultiParameter& multiParameter) {
    if (!archive.item || !multiParameter.owner) return;
    ZAudioPlugin& plugin = *multiParameter.owner;
    // Store already holds this lock when it loads through here, so the lock has to let the same
    // thread take it twice.
    ZSynchronizerGuard guard(ZMultiParameter::TargetLock());
    if (archive.IsSaving()) {
        // Each row gets a sub-item of the same name in list order. The order matters, since the
        // first row is the reference for the others.
        for (Row* row : rows)
            row->Store(ZStoreArchive(ZStoreArchive::Save, archive.item->AddSubItem(name)), plugin,
                       multiParameter.mode, multiParameter.bankCount);
        return;
    }
    if (clearFirst) rows.Clear();
    ZXmlItemIterator it(archive.item, name);
    while (ZXmlItem* sub = it.Next()) {
        auto* row = new Row();
        // The row joins the list before it is read, so an exception from its Store does not lose
        // the object.
        rows.Add(row);
        row->Store(ZStoreArchive(ZStoreArchive::Load, sub), plugin, multiParameter.mode,
                   multiParameter.bankCount);
    }
}

// Writing the rows.

double ZMultiParameter::GetBankValue(const Row& row, double x) const {
    const int32_t n = GetBankCount();
    const double f = Unit(x) * (n - 1);
    const int32_t i = std::min(int32_t(f), n - 1);
    if (row.interpolate) {
        const double t = f - i;
        // The element after the last bank only ever takes the weight 0.
        return t > 0 ? row.bankValues[i] * (1 - t) + row.bankValues[i + 1] * t : row.bankValues[i];
    }
    const double fl = std::floor(f);
    const int32_t nearest = std::min(int32_t(fl) + (f - fl >= 0.5 ? 1 : 0), n - 1);
    return row.bankValues[nearest];
}

namespace {

// The multiparameters whose targets' handlers (or whose automation to the host) run on this thread
// now, innermost first: a handler that comes back to one of them (a target that drives its own
// multiparameter again) writes nothing, as it would while the rows are being written.
struct HandlerRun;
thread_local const HandlerRun* tHandlerRuns = nullptr;
// The runs form a linked list through objects on the stack, so they must end in the reverse order
// of their start, which scoping ensures. Copying is barred because the list stores the object's
// address. Being per thread, the list does not hold back an Apply on another thread.
struct HandlerRun {
    explicit HandlerRun(const ZMultiParameter* m) : multiParameter(m), previous(tHandlerRuns) {
        tHandlerRuns = this;
    }
    ~HandlerRun() { tHandlerRuns = previous; }
    HandlerRun(const HandlerRun&) = delete;
    HandlerRun& operator=(const HandlerRun&) = delete;
    const ZMultiParameter* const multiParameter;
    const HandlerRun* const previous;
};

// The whole chain is searched, not just the innermost run. If a handler of A drives B and a
// handler of B comes back to A, A is found behind B.
bool RunsHandlersHere(const ZMultiParameter* multiParameter) {
    for (const HandlerRun* run = tHandlerRuns; run; run = run->previous)
        if (run->multiParameter == multiParameter) return true;
    return false;
}

} // namespace

void ZMultiParameter::Apply(bool sendToHost) {
    // Tested before a lock is taken, so a handler that comes back here returns without waiting.
    if (RunsHandlersHere(this)) return;
    // On the editor's thread the targets' handlers (rebuilt envelopes, prepared followers, the
    // editor's refreshes) run after the locks are let go, each target's once: a block waits for
    // the values alone.
    ZAudioPlugin::ChangeHandlerScope handlers(owner);
    {
        // The processing lock before the multiparameter lock: writing a target can take the
        // processing lock itself (the effect's update, another multiparameter's handler). The
        // switch and the glide are read under it too, as the blocks move them under it.
        ZSynchronizerGuard processing(owner ? &owner->GetProcessingLock() : nullptr);
        // With an owner, applyGuard is set and cleared under the processing lock, so another
        // thread waits for the lock instead of meeting the flag. A call that finds it set comes
        // from one of its own thread's target writes and must not start the rows again.
        if (learning || applyGuard) return;
        // Without an owner there are no targets to write, but the host still hears of the changed
        // value.
        if (!owner) {
            if (sendToHost && valueParameter) valueParameter->SendAllAutomation();
            return;
        }
        applyGuard = true;
        try {
            // In the switch and trigger modes Toggle has already set the value to 0 or 1 while the
            // position is still on its way, so the targets follow the position.
            const bool gliding = mode == ZMultiParameterModeSwitch || mode == ZMultiParameterModeTrigger;
            const double x = Unit(gliding ? position : ReadValue());
            ZSynchronizerGuard guard(TargetLock());
            if (mode == ZMultiParameterModeBanks) {
                for (Row* row : rows)
                    if (row->parameterEnabled)
                        owner->SetParameter(row->parameterIndex, GetBankValue(*row, x), false);
            } else {
                UpdateTargetValues();
                Row& first = *rows[0];
                for (Row* row : rows)
                    if (row->parameterEnabled)
                        owner->SetParameter(row->parameterIndex, row->Map(x, first), false);
            }
        } catch (...) {
            // Left set, the flag would make every later call return before writing the rows.
            applyGuard = false;
            throw;
        }
        applyGuard = false;
    }
    // Neither the handlers nor a host answering the automation at once write the rows again.
    const HandlerRun run(this);
    handlers.Run();
    if (sendToHost && valueParameter) valueParameter->SendAllAutomation();
}

// During a glide the direction decides, not the place: a switch at 0.2 on its way up already
// counts as on.
bool ZMultiParameter::IsSwitchOn() const {
    return inTransition ? direction > 0 : position >= 0.5;
}

void ZMultiParameter::Toggle() {
    ZSynchronizerGuard guard(TargetLock());
    // A new press during a glide turns a switch round where it stands. A trigger ignores it on the
    // way up and rises again if it was falling. For example, a switch at 0.3 going up gets
    // direction -1, so IsSwitchOn turns false and its value becomes 0.
    if (inTransition) {
        if (mode == ZMultiParameterModeSwitch)
            direction = -direction;
        else if (mode == ZMultiParameterModeTrigger && direction < 0)
            direction = 1;
    } else {
        inTransition = true;
        direction = position < 0.5 ? 1 : -1;
    }
    // A trigger's value falls back at once; a switch shows where it now points.
    Link::Write(value, mode == ZMultiParameterModeSwitch && IsSwitchOn() ? 1.0 : 0.0);
}

// Compares the value with the state the switch is heading for and toggles on a difference. Toggle
// rewrites the value to match, so one change toggles once. For a trigger a value of 0.5 or more is
// a fresh press each time, and Toggle sets it back to 0.
bool ZMultiParameter::SyncSwitch() {
    if (mode != ZMultiParameterModeSwitch && mode != ZMultiParameterModeTrigger) return false;
    const double v = ReadValue();
    const bool up = mode == ZMultiParameterModeTrigger ? false : IsSwitchOn();
    if ((v >= 0.5 && !up) || (v < 0.5 && up)) Toggle();
    return inTransition;
}

void ZMultiParameter::Process(int32_t count) {
    {
        ZSynchronizerGuard guard(TargetLock());
        UpdateTargetValues();
        // The span is the length of a full glide in samples. With a switch time of 1, a rate of
        // 48000 and 480 samples per block, the position moves by 0.01 per block.
        const double span = Link::Read(switchTime) * sampleRate;
        // A switch time or rate of 0 reaches the end in one block.
        const double step = span > 0 ? direction / span * count : direction * 2;
        position += step;
        if (position < 0) {
            position = 0;
            inTransition = false;
        } else if (position > 1) {
            position = 1;
            // A switch stops at the top. A trigger turns round there and ends its transition only
            // at 0, so one press runs up and back down and takes about twice the switch time.
            if (mode == ZMultiParameterModeSwitch)
                inTransition = false;
            else if (mode == ZMultiParameterModeTrigger)
                direction = -1;
        }
    }
    // Called after the target lock is released, because Apply takes the processing lock first;
    // holding the target lock here would reverse that order and could deadlock. The glide sends no
    // automation to the host.
    Apply(false);
}

void ZMultiParameter::AdvanceTransition(int32_t count) {
    // Noted before SyncSwitch, so the block in which a glide starts is not counted, while the one
    // in which it ends is.
    const bool running = inTransition && !learning;
    // SyncSwitch runs even while learning, so a changed value still toggles the switch; only the
    // movement waits until learning is over.
    if (SyncSwitch() && !learning) Process(count);
    if (running) transitionSamples += count;
}

// Texts.

double ZMultiParameter::GetFirstRowValue(double x) {
    if (mode == ZMultiParameterModeBanks) return x;
    ZSynchronizerGuard guard(TargetLock());
    Row& first = *rows[0];
    return first.Map(x, first);
}

// In bank mode the number counts from 1: with four banks x = 0.5 reads as bank 2.5. While
// textGuard is set the answer is a plain number or percentage, which ends the loop when the first
// target's text leads back to this multiparameter.
ZString ZMultiParameter::GetValueText(double x) {
    const bool banks = mode == ZMultiParameterModeBanks;
    if (banks && (valueMode == ZMultiParameterValuePercents || textGuard))
        return ZFormat("{0.2}").Arg(x * (GetBankCount() - 1) + 1).ToString();
    if (valueMode == ZMultiParameterValuePercents ||
        (valueMode == ZMultiParameterValueByFirstParameter && textGuard))
        return ZFormatPercent(x);
    if (valueMode != ZMultiParameterValueByFirstParameter || !owner) return ZString();
    const double target = banks ? GetBankValue(*rows[0], x) : GetFirstRowValue(x);
    // The flag is known to be clear here, as the branches above return when it is set, so clearing
    // it afterwards cannot undo an outer call's guard.
    textGuard = true;
    try {
        ZString text = owner->GetParameterValueNameFrom01(rows[0]->parameterIndex, target);
        textGuard = false;
        return text;
    } catch (...) {
        textGuard = false;
        throw;
    }
}

// Asks the first target for the text of its present value instead of mapping the position, so a
// target changed by other means shows what it really holds.
ZString ZMultiParameter::GetCurrentValueText() {
    if (valueMode == ZMultiParameterValuePercents) return GetValueText(ReadValue());
    if (valueMode != ZMultiParameterValueByFirstParameter || !owner) return ZString();
    if (textGuard) return GetValueText(ReadValue());
    textGuard = true;
    try {
        ZString text = owner->GetParameterValueName(rows[0]->parameterIndex);
        textGuard = false;
        return text;
    } catch (...) {
        textGuard = false;
        throw;
    }
}

// Inverse of GetValueText; text that cannot be understood yields current. The result may leave
// 0..1, as "150" gives 1.5 in percent, so both callers limit it with Unit. In bank mode with four
// banks "2.5" gives (2.5 - 1) / 3 = 0.5.
double ZMultiParameter::ValueFromText(const ZString& text, double current) {
    const bool banks = mode == ZMultiParameterModeBanks;
    const int32_t n = GetBankCount();
    const bool byFirst = valueMode == ZMultiParameterValueByFirstParameter && !textGuard && owner;
    if (valueMode == ZMultiParameterValuePercents ||
        (valueMode == ZMultiParameterValueByFirstParameter && !byFirst)) {
        const double number = ZString::ToDouble(text);
        if (std::isnan(number)) return current;
        // One bank has no second position: its only value is 0.
        if (banks) return n > 1 ? (number - 1) / (n - 1) : 0.0;
        return number * 0.01;
    }
    if (!byFirst) return current;

    double p;
    textGuard = true;
    try {
        p = owner->ParseParameterValueName(rows[0]->parameterIndex, text);
    } catch (...) {
        textGuard = false;
        throw;
    }
    textGuard = false;
    if (std::isnan(p)) return current;

    if (banks) {
        const Row& first = *rows[0];
        // The first pair of neighbouring banks that encloses p wins. With the values 0, 0.4 and 1
        // and p = 0.7 that is the second pair, halfway through, so the result is (1 + 0.5) / 2 =
        // 0.75. An equal pair gives its left end and avoids a division by zero. With a single bank
        // the loop does not run and current stays.
        for (int32_t k = 1; k < n; ++k) {
            const double a = first.bankValues[k - 1];
            const double b = first.bankValues[k];
            if (p < std::min(a, b) - 1e-50 || p > std::max(a, b) + 1e-50) continue;
            const double fraction = Near(a, b) ? 0.0 : (p - a) / (b - a);
            return ((k - 1) + fraction) / (n - 1);
        }
        return current;
    }

    // Bisection over 0..1 for the position whose first-row value is p.
    double lo = 0, hi = 1;
    // The value at the lower end is kept so that each step can tell which half holds p. The
    // comparison uses the smaller and larger of the two values, so it works for rising and falling
    // mappings alike.
    double flo = GetFirstRowValue(lo);
    double x = 0.5;
    for (int32_t step = 0; step < 200; ++step) {
        x = (lo + hi) / 2;
        const double fx = GetFirstRowValue(x);
        // The step limit also ends a search whose interval can shrink no further in doubles before
        // reaching the width tested here.
        if (std::fabs(fx - p) <= 1e-10 || hi - lo < 1e-20) break;
        if (p >= std::min(flo, fx) && p <= std::max(flo, fx)) {
            hi = x;
        } else {
            lo = x;
            flo = fx;
        }
    }
    // Bisection always ends on some position, even when p lies outside what the first row can
    // reach. This check turns such a result down and keeps the current value.
    if (std::fabs(GetFirstRowValue(x) - p) >= 1e-8) return current;
    return x;
}

// In the switch and trigger modes Apply still uses the position, so a typed value moves the
// targets only once SyncSwitch has picked it up.
void ZMultiParameter::SetValueFromText(const ZString& text) {
    const double current = ReadValue();
    Link::Write(value, Unit(ValueFromText(text, current)));
    Apply(true);
}

void ZMultiParameter::ValueText(ZString& result, void* self, ZPluginParameterInfo& d, const ZString& text) {
    auto* mp = static_cast<ZMultiParameter*>(self);
    // The text decides the direction: empty asks for the text of the value in d, anything else is
    // parsed into d and answered with an empty result. The targets are not written here.
    if (text.IsEmpty()) {
        result = mp->GetValueText(d.v.real.value);
        return;
    }
    d.v.real.value = Unit(mp->ValueFromText(text, d.v.real.value));
    result = ZString();
}

// Banks.

void ZMultiParameter::StoreBankColumn(int32_t bank) {
    // The bank is checked against the size of the array, not the bank count in use, so a column
    // beyond that count can be filled as well. Disabled rows are captured too.
    if (!owner || bank < 0 || bank >= Row::BankValueCount) return;
    // The parameters are read under the processing lock, which comes before the target lock.
    ZSynchronizerGuard processing(owner->GetProcessingLock());
    ZSynchronizerGuard guard(TargetLock());
    for (Row* row : rows)
        row->bankValues[bank] = float(owner->GetParameter(row->parameterIndex));
}

// Target list clean-ups.

bool ZMultiParameter::ResolveRow(Row& row) {
    const int32_t found = owner->FindParameterByID(row.parameterName);
    if (found >= 0 && owner->IsParameterModulatable(found)) {
        row.parameterIndex = found;
        return true;
    }
    row.parameterIndex = 0;
    row.parameterName = owner->GetParameterID(0);
    return false;
}

// Returns true when the list became shorter. False means that the only row was disabled in place,
// and the caller has to step past it.
bool ZMultiParameter::RemoveRowKeepingFirst(int32_t i) {
    if (i > 0) {
        rows.RemoveAt(i);
        return true;
    }
    if (rows.GetCount() == 1) {
        rows[0]->parameterEnabled = false;
        return false;
    }
    *rows[0] = *rows[1];
    rows.RemoveAt(1);
    return true;
}

void ZMultiParameter::RemoveInvalidParameters() {
    if (!owner) return;
    // A row that falls back reads parameter 0's identifier under the processing lock.
    ZSynchronizerGuard processing(owner->GetProcessingLock());
    ZSynchronizerGuard guard(TargetLock());
    // The index stays put after a removal, because the next row has moved into its place. With the
    // rows bad, good, bad the first takes over the good one's settings and is checked again, then
    // the last is removed and one row remains.
    for (int32_t i = 0; i < rows.GetCount();) {
        if (ResolveRow(*rows[i])) {
            ++i;
        } else if (!RemoveRowKeepingFirst(i)) {
            // Without this step a single row that cannot be resolved would keep the loop running
            // for ever.
            ++i;
        } else if (i == 0) {
            // The first row took the second's settings: look at it again.
            continue;
        }
    }
}

void ZMultiParameter::ResolveTargets() {
    ++resolveCalls;
    RemoveInvalidParameters();
}

void ZMultiParameter::StartLearn(bool first) {
    // The buttons are refreshed after the rows, since GetButtonCaption answers by the learning
    // flag.
    StartLearnRows(first);
    if (shell) {
        shell->UpdateMultiParameterButtons();
        shell->UpdateModulatorButtons();
    }
}

// Takes over the rows, the shell and the learning state, but not the name, the value or the mode.
// Existing row objects are reused by assignment, and only the difference in number is removed or
// added.
void ZMultiParameter::AssignTargets(const ZMultiParameter& other) {
    if (this == &other) return;
    ZSynchronizerGuard guard(TargetLock());
    if (rows.GetCount() == 0) {
        for (const Row* row : other.rows)
            rows.Add(new Row(*row));
    } else if (other.rows.GetCount() == 0) {
        // The first row object stays for the life of the multiparameter (its descriptions carry
        // host parameters): an empty list leaves it alone and disabled.
        rows.Truncate(1);
        rows[0]->parameterEnabled = false;
    } else {
        if (rows.GetCount() > other.rows.GetCount()) rows.Truncate(other.rows.GetCount());
        while (rows.GetCount() < other.rows.GetCount())
            rows.Add(new Row());
        for (int32_t i = 0; i < other.rows.GetCount(); ++i)
            *rows[i] = *other.rows[i];
    }
    BindTargetCallbacks();
    shell = other.shell;
    learning = other.learning.load();
    clearFirst = other.clearFirst;
}

void ZMultiParameter::EndLearn() {
    EndLearnRows();
    if (shell) {
        shell->UpdateMultiParameterButtons();
        shell->UpdateModulatorButtons();
    }
}

// One row stays in the list even without a target, so a single row counts only when it names a
// parameter. Whether the row is enabled plays no part.
bool ZMultiParameter::HasTargets() const {
    return rows.GetCount() >= 2 || (rows.GetCount() == 1 && !rows[0]->parameterName.IsEmpty());
}

ZString ZMultiParameter::GetButtonCaption() const {
    if (learning) return ZString("REC");
    if (!name.IsEmpty()) return name;
    return ZString("Multiparameter ") + ZString::FromInt64(index + 1);
}
