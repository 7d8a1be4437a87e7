/*
 * Numbers each set of choices from 0 without gaps, so that a value can serve directly as an index
 * into a list of names. ZENUM_NAMES states for each enumeration how many names it has, which for
 * those declared here equals the number of enumerators; the lists themselves are bound to the
 * types in source files. The name functions take a plain int32_t, so a number read from settings
 * can be passed without a cast, and one that is out of range comes back as an empty text instead
 * of an error. Adding a choice therefore touches the enumeration, its count and its list together.
 */
#pragma once
// The enumerations that are shown or stored by name, with their name lists.
//
// Enumerations of classes that later folders build are declared here at namespace scope; each
// class takes its enumeration in by a member alias (ZEnvelope::PointType = ZEnvelopePointType),
// so the names in stored settings and markup stay where the lookups are.

#include <cstdint>

#include "core/ZString.h"
#include "core/ZThread.h"
#include "equalizer/filters/ZAudioFilters.h"
#include "values/names/ZEnumNameTable.h"

// The enumerators are unscoped and share one scope with those of the other enumerations, hence the
// long prefixes. The fixed int32_t base makes a cast from any stored integer well defined even
// when no enumerator has that number, so code that switches on the value must allow for strangers
// such as 7.
enum ZRangeMode : int32_t {
    ZRangeModeUpAndDown = 0,
    ZRangeModeFullRange,
    ZRangeModeUpOnly,
    ZRangeModeDownOnly,
    ZRangeModeInterval,
};
// The last enumerator, ZRangeModeInterval, is 4, so the count is 5. A sixth mode needs this number
// raised and a text added at position 5 of ZRangeModeNames.
ZENUM_NAMES(ZRangeMode, 5, 0);

enum ZLFOFollowerMode : int32_t {
    ZLFOFollowerLinear = 0,
    ZLFOFollowerSquared,
    ZLFOFollowerLogarithmic,
    ZLFOFollowerDirect,
};
ZENUM_NAMES(ZLFOFollowerMode, 4, 0);

// Zero is a real choice here and not an unset state: a zero-initialised variable means MIDI.
enum ZLFOEnvelopeMode : int32_t {
    ZLFOEnvelopeMIDI = 0,
    ZLFOEnvelopeAudio,
};
ZENUM_NAMES(ZLFOEnvelopeMode, 2, 0);

enum ZMultiParameterMode : int32_t {
    ZMultiParameterModeNormal = 0,
    ZMultiParameterModeSwitch,
    ZMultiParameterModeTrigger,
    ZMultiParameterModeBanks,
};
ZENUM_NAMES(ZMultiParameterMode, 4, 0);

// A separate type from ZMultiParameterMode, yet both convert silently to int32_t. Passing one
// where the other's number is expected compiles: ZMultiParameterValueByFirstParameter would be
// taken for ZMultiParameterModeSwitch, as both are 1.
enum ZMultiParameterValueMode : int32_t {
    ZMultiParameterValuePercents = 0,
    ZMultiParameterValueByFirstParameter,
};
ZENUM_NAMES(ZMultiParameterValueMode, 2, 0);

// ZLFOModeEnvelope and ZLFOModeMIDIEnvelope are two values of this type, 1 and 2. They are
// unrelated in number to ZLFOEnvelopeMode, where MIDI is 0 and Audio is 1.
enum ZLFOMode : int32_t {
    ZLFOModeNormal = 0,
    ZLFOModeEnvelope,
    ZLFOModeMIDIEnvelope,
    ZLFOModeRandom,
    ZLFOModePitch,
};
ZENUM_NAMES(ZLFOMode, 5, 0);

// Shared words do not mean shared numbers: logarithmic is 1 here but 2 in ZLFOFollowerMode, and
// switch is 4 here but 1 in ZMultiParameterMode. Convert between such types by case, not by cast.
enum ZNoteControllerMode : int32_t {
    ZNoteControllerLinear = 0,
    ZNoteControllerLogarithmic,
    ZNoteControllerOnOff,
    ZNoteControllerOnOffAllOctaves,
    ZNoteControllerSwitch,
    ZNoteControllerSwitchAllOctaves,
};
ZENUM_NAMES(ZNoteControllerMode, 6, 0);

// These are plain choices and not bit flags. Left is 0, so it would vanish in a bitwise or, and
// Right or'ed with Mix gives 3, which happens to be LeftAndRight.
enum ZSpectralAnalyzerChannelMode : int32_t {
    ZAnalyzerChannelLeft = 0,
    ZAnalyzerChannelRight,
    ZAnalyzerChannelMix,
    ZAnalyzerChannelLeftAndRight,
};
ZENUM_NAMES(ZSpectralAnalyzerChannelMode, 4, 2);

// Each step doubles the size, so the size is 1024 shifted left by the value: value 3 gives 1024 *
// 8 = 8192. A new size must keep the doubling for that relation to hold.
enum ZSpectralAnalyzerFFTSize : int32_t {
    ZAnalyzerFFTSize1024 = 0,
    ZAnalyzerFFTSize2048,
    ZAnalyzerFFTSize4096,
    ZAnalyzerFFTSize8192,
    ZAnalyzerFFTSize16384,
};
ZENUM_NAMES(ZSpectralAnalyzerFFTSize, 5, 2);

// The enumeration belongs to ZAudioFilters and only its names are attached here. Raising the count
// would require extra texts, and two equal "AllPass" texts could not be told apart in a search by
// name.
ZENUM_NAMES(ZAudioFilters::FilterType, 9, 0);
// The stored name of a filter type; the all-pass types 9 and 10 are named "AllPass" too,
// though lookups cover only 0..8. Empty outside 0..10.
ZString ZFilterTypeName(int32_t value);

// Value 0 stands for 6 and any other value for 12 times itself: 1 is LP12, 5 is LP60 and 10 is
// LP120. The first step is thus the odd one out, and a bare multiplication would turn LP6 into 0.
enum ZLowPassSlope : int32_t {
    ZLowPassSlopeLP6 = 0,
    ZLowPassSlopeLP12,
    ZLowPassSlopeLP24,
    ZLowPassSlopeLP36,
    ZLowPassSlopeLP48,
    ZLowPassSlopeLP60,
    ZLowPassSlopeLP72,
    ZLowPassSlopeLP84,
    ZLowPassSlopeLP96,
    ZLowPassSlopeLP108,
    ZLowPassSlopeLP120,
};
ZENUM_NAMES(ZLowPassSlope, 11, 0);
// The name of a value; empty outside 0..10.
ZString ZLowPassSlopeName(int32_t value);

// Numbered like ZLowPassSlope, so a value means the same figure in both: 7 is LP84 there and HP84
// here. Extend the two together to keep that.
enum ZHighPassSlope : int32_t {
    ZHighPassSlopeHP6 = 0,
    ZHighPassSlopeHP12,
    ZHighPassSlopeHP24,
    ZHighPassSlopeHP36,
    ZHighPassSlopeHP48,
    ZHighPassSlopeHP60,
    ZHighPassSlopeHP72,
    ZHighPassSlopeHP84,
    ZHighPassSlopeHP96,
    ZHighPassSlopeHP108,
    ZHighPassSlopeHP120,
};
ZENUM_NAMES(ZHighPassSlope, 11, 0);
// The name of a value; empty outside 0..10.
ZString ZHighPassSlopeName(int32_t value);

// The first two values are not languages in the usual sense: 0 is the default and 1 is the C
// locale. The languages proper start at 2 with Abkhazian, so a loop that lists them should start
// there.
enum ZLocaleLanguage : int32_t {
    ZLanguageDefault = 0,
    ZLanguageC,
    ZLanguageAbkhazian,
    ZLanguageAfan,
    ZLanguageAfar,
    ZLanguageAfrikaans,
    ZLanguageAlbanian,
    ZLanguageAmharic,
    ZLanguageArabic,
    ZLanguageArmenian,
    ZLanguageAssamese,
    ZLanguageAymara,
    ZLanguageAzerbaijani,
    ZLanguageBashkir,
    ZLanguageBasque,
    ZLanguageBengali,
    ZLanguageBhutani,
    ZLanguageBihari,
    ZLanguageBislama,
    ZLanguageBreton,
    ZLanguageBulgarian,
    ZLanguageBurmese,
    ZLanguageByelorussian,
    ZLanguageCambodian,
    ZLanguageCatalan,
    ZLanguageChinese,
    ZLanguageCorsican,
    ZLanguageCroatian,
    ZLanguageCzech,
    ZLanguageDanish,
    ZLanguageDutch,
    ZLanguageEnglish,
    ZLanguageEsperanto,
    ZLanguageEstonian,
    ZLanguageFaroese,
    ZLanguageFiji,
    ZLanguageFinnish,
    ZLanguageFrench,
    ZLanguageFrisian,
    ZLanguageGaelic,
    ZLanguageGalician,
    ZLanguageGeorgian,
    ZLanguageGerman,
    ZLanguageGreek,
    ZLanguageGreenlandic,
    ZLanguageGuarani,
    ZLanguageGujarati,
    ZLanguageHausa,
    ZLanguageHebrew,
    ZLanguageHindi,
    ZLanguageHungarian,
    ZLanguageIcelandic,
    ZLanguageIndonesian,
    ZLanguageInterlingua,
    ZLanguageInterlingue,
    ZLanguageInuktitut,
    ZLanguageInupiak,
    ZLanguageIrish,
    ZLanguageItalian,
    ZLanguageJapanese,
    ZLanguageJavanese,
    ZLanguageKannada,
    ZLanguageKashmiri,
    ZLanguageKazakh,
    ZLanguageKinyarwanda,
    ZLanguageKirghiz,
    ZLanguageKorean,
    ZLanguageKurdish,
    ZLanguageKurundi,
    ZLanguageLaothian,
    ZLanguageLatin,
    ZLanguageLatvian,
    ZLanguageLingala,
    ZLanguageLithuanian,
    ZLanguageMacedonian,
    ZLanguageMalagasy,
    ZLanguageMalay,
    ZLanguageMalayalam,
    ZLanguageMaltese,
    ZLanguageMaori,
    ZLanguageMarathi,
    ZLanguageMoldavian,
    ZLanguageMongolian,
    ZLanguageNauru,
    ZLanguageNepali,
    ZLanguageNorwegian,
    ZLanguageOccitan,
    ZLanguageOriya,
    ZLanguagePashto,
    ZLanguagePersian,
    ZLanguagePolish,
    ZLanguagePortuguese,
    ZLanguagePunjabi,
    ZLanguageQuechua,
    ZLanguageRhaetoRomance,
    ZLanguageRomanian,
    ZLanguageRussian,
    ZLanguageSamoan,
    ZLanguageSangho,
    ZLanguageSanskrit,
    ZLanguageSerbian,
    ZLanguageSerboCroatian,
    ZLanguageSesotho,
    ZLanguageSetswana,
    ZLanguageShona,
    ZLanguageSindhi,
    ZLanguageSinghalese,
    ZLanguageSiswati,
    ZLanguageSlovak,
    ZLanguageSlovenian,
    ZLanguageSomali,
    ZLanguageSpanish,
    ZLanguageSundanese,
    ZLanguageSwahili,
    ZLanguageSwedish,
    ZLanguageTagalog,
    ZLanguageTajik,
    ZLanguageTamil,
    ZLanguageTatar,
    ZLanguageTelugu,
    ZLanguageThai,
    ZLanguageTibetan,
    ZLanguageTigrinya,
    ZLanguageTonga,
    ZLanguageTsonga,
    ZLanguageTurkish,
    ZLanguageTurkmen,
    ZLanguageTwi,
    ZLanguageUigur,
    ZLanguageUkrainian,
    ZLanguageUrdu,
    ZLanguageUzbek,
    ZLanguageVietnamese,
    ZLanguageVolapuk,
    ZLanguageWelsh,
    ZLanguageWolof,
    ZLanguageXhosa,
    ZLanguageYiddish,
    ZLanguageYoruba,
    ZLanguageZhuang,
    ZLanguageZulu,
    // Stands after Zulu, out of alphabetical order, with the value 141. Moving it next to
    // Norwegian, which is 85, would renumber the languages from there on.
    ZLanguageNynorsk,
};
// The count of 142 includes the default and the C locale as well as Nynorsk at the end, giving the
// valid range 0 to 141.
ZENUM_NAMES(ZLocaleLanguage, 142, 0);
// The name of a value; empty outside 0..141.
ZString ZLocaleLanguageName(int32_t value);

// Value 0 is the default and not a country, so the countries take 1 to 240. The numbering is
// independent of ZLocaleLanguage: Germany is 82 here, while German is 42 there.
enum ZLocaleCountry : int32_t {
    ZCountryDefault = 0,
    ZCountryAfghanistan,
    ZCountryAlbania,
    ZCountryAlgeria,
    ZCountryAmericanSamoa,
    ZCountryAndorra,
    ZCountryAngola,
    ZCountryAnguilla,
    ZCountryAntarctica,
    ZCountryAntiguaAndBarbuda,
    ZCountryArgentina,
    ZCountryArmenia,
    ZCountryAruba,
    ZCountryAustralia,
    ZCountryAustria,
    ZCountryAzerbaijan,
    ZCountryBahamas,
    ZCountryBahrain,
    ZCountryBangladesh,
    ZCountryBarbados,
    ZCountryBelarus,
    ZCountryBelgium,
    ZCountryBelize,
    ZCountryBenin,
    ZCountryBermuda,
    ZCountryBhutan,
    ZCountryBolivia,
    ZCountryBosniaAndHerzegowina,
    ZCountryBotswana,
    ZCountryBouvetIsland,
    ZCountryBrazil,
    ZCountryBritishIndianOceanTerritory,
    ZCountryBruneiDarussalam,
    ZCountryBulgaria,
    ZCountryBurkinaFaso,
    ZCountryBurundi,
    ZCountryCambodia,
    ZCountryCameroon,
    ZCountryCanada,
    ZCountryCapeVerde,
    ZCountryCaymanIslands,
    ZCountryCentralAfricanRepublic,
    ZCountryChad,
    ZCountryChile,
    ZCountryChina,
    ZCountryChristmasIsland,
    ZCountryCocosIslands,
    ZCountryColombia,
    ZCountryComoros,
    ZCountryDemocraticRepublicOfCongo,
    ZCountryPeoplesRepublicOfCongo,
    ZCountryCookIslands,
    ZCountryCostaRica,
    // The list is not strictly sorted by identifier: this entry is 53, between Costa Rica and
    // Croatia. Sorting the enumerators would change values, and a binary search by name would miss
    // entries like this one.
    ZCountryIvoryCoast,
    ZCountryCroatia,
    ZCountryCuba,
    ZCountryCyprus,
    ZCountryCzechRepublic,
    ZCountryDenmark,
    ZCountryDjibouti,
    ZCountryDominica,
    ZCountryDominicanRepublic,
    ZCountryEastTimor,
    ZCountryEcuador,
    ZCountryEgypt,
    ZCountryElSalvador,
    ZCountryEquatorialGuinea,
    ZCountryEritrea,
    ZCountryEstonia,
    ZCountryEthiopia,
    ZCountryFalklandIslands,
    ZCountryFaroeIslands,
    ZCountryFiji,
    ZCountryFinland,
    ZCountryFrance,
    ZCountryMetropolitanFrance,
    ZCountryFrenchGuiana,
    ZCountryFrenchPolynesia,
    ZCountryFrenchSouthernTerritories,
    ZCountryGabon,
    ZCountryGambia,
    ZCountryGeorgia,
    ZCountryGermany,
    ZCountryGhana,
    ZCountryGibraltar,
    ZCountryGreece,
    ZCountryGreenland,
    ZCountryGrenada,
    ZCountryGuadeloupe,
    ZCountryGuam,
    ZCountryGuatemala,
    ZCountryGuinea,
    ZCountryGuineaBissau,
    ZCountryGuyana,
    ZCountryHaiti,
    ZCountryHeardAndMcDonaldIslands,
    ZCountryHonduras,
    ZCountryHongKong,
    ZCountryHungary,
    ZCountryIceland,
    ZCountryIndia,
    ZCountryIndonesia,
    ZCountryIran,
    ZCountryIraq,
    ZCountryIreland,
    ZCountryIsrael,
    ZCountryItaly,
    ZCountryJamaica,
    ZCountryJapan,
    ZCountryJordan,
    ZCountryKazakhstan,
    ZCountryKenya,
    ZCountryKiribati,
    // The two Koreas are neighbours, 113 and 114, and sit among the countries with K although
    // their identifiers begin with other letters.
    ZCountryDemocraticRepublicOfKorea,
    ZCountryRepublicOfKorea,
    ZCountryKuwait,
    ZCountryKyrgyzstan,
    ZCountryLao,
    ZCountryLatvia,
    ZCountryLebanon,
    ZCountryLesotho,
    ZCountryLiberia,
    ZCountryLibyanArabJamahiriya,
    ZCountryLiechtenstein,
    ZCountryLithuania,
    ZCountryLuxembourg,
    ZCountryMacau,
    ZCountryMacedonia,
    ZCountryMadagascar,
    ZCountryMalawi,
    ZCountryMalaysia,
    ZCountryMaldives,
    ZCountryMali,
    ZCountryMalta,
    ZCountryMarshallIslands,
    ZCountryMartinique,
    ZCountryMauritania,
    ZCountryMauritius,
    ZCountryMayotte,
    ZCountryMexico,
    ZCountryMicronesia,
    ZCountryMoldova,
    ZCountryMonaco,
    ZCountryMongolia,
    ZCountryMontserrat,
    ZCountryMorocco,
    ZCountryMozambique,
    ZCountryMyanmar,
    ZCountryNamibia,
    ZCountryNauru,
    ZCountryNepal,
    ZCountryNetherlands,
    ZCountryNetherlandsAntilles,
    ZCountryNewCaledonia,
    ZCountryNewZealand,
    ZCountryNicaragua,
    ZCountryNiger,
    ZCountryNigeria,
    ZCountryNiue,
    ZCountryNorfolkIsland,
    ZCountryNorthernMarianaIslands,
    ZCountryNorway,
    ZCountryOman,
    ZCountryPakistan,
    ZCountryPalau,
    ZCountryPalestinianTerritory,
    ZCountryPanama,
    ZCountryPapuaNewGuinea,
    ZCountryParaguay,
    ZCountryPeru,
    ZCountryPhilippines,
    ZCountryPitcairn,
    ZCountryPoland,
    ZCountryPortugal,
    ZCountryPuertoRico,
    ZCountryQatar,
    ZCountryReunion,
    ZCountryRomania,
    ZCountryRussianFederation,
    ZCountryRwanda,
    ZCountrySaintKittsAndNevis,
    ZCountryStLucia,
    ZCountryStVincentAndTheGrenadines,
    ZCountrySamoa,
    ZCountrySanMarino,
    ZCountrySaoTomeAndPrincipe,
    ZCountrySaudiArabia,
    ZCountrySenegal,
    ZCountrySeychelles,
    ZCountrySierraLeone,
    ZCountrySingapore,
    ZCountrySlovakia,
    ZCountrySlovenia,
    ZCountrySolomonIslands,
    ZCountrySomalia,
    ZCountrySouthAfrica,
    ZCountrySouthGeorgiaAndTheSouthSandwichIslands,
    ZCountrySpain,
    ZCountrySriLanka,
    ZCountryStHelena,
    ZCountryStPierreAndMiquelon,
    ZCountrySudan,
    ZCountrySuriname,
    ZCountrySvalbardAndJanMayenIslands,
    ZCountrySwaziland,
    ZCountrySweden,
    ZCountrySwitzerland,
    ZCountrySyrianArabRepublic,
    ZCountryTaiwan,
    ZCountryTajikistan,
    ZCountryTanzania,
    ZCountryThailand,
    ZCountryTogo,
    ZCountryTokelau,
    ZCountryTonga,
    ZCountryTrinidadAndTobago,
    ZCountryTunisia,
    ZCountryTurkey,
    ZCountryTurkmenistan,
    ZCountryTurksAndCaicosIslands,
    ZCountryTuvalu,
    ZCountryUganda,
    ZCountryUkraine,
    ZCountryUnitedArabEmirates,
    ZCountryUnitedKingdom,
    ZCountryUnitedStates,
    ZCountryUnitedStatesMinorOutlyingIslands,
    ZCountryUruguay,
    ZCountryUzbekistan,
    ZCountryVanuatu,
    ZCountryVaticanCityState,
    ZCountryVenezuela,
    ZCountryVietNam,
    // The two Virgin Islands entries, 233 and 234, follow Viet Nam and are likewise placed by a
    // later word of the identifier.
    ZCountryBritishVirginIslands,
    ZCountryUSVirginIslands,
    ZCountryWallisAndFutunaIslands,
    ZCountryWesternSahara,
    ZCountryYemen,
    ZCountryYugoslavia,
    ZCountryZambia,
    ZCountryZimbabwe,
};
ZENUM_NAMES(ZLocaleCountry, 241, 0);
// The name of a value; empty outside 0..240.
ZString ZLocaleCountryName(int32_t value);

// The type comes from ZThread. By its name list the values rise from "Idle" at 0 to "Critical" at
// 6 with "Normal" in the middle at 3, so a zero-initialised priority is the lowest one and not the
// normal one.
ZENUM_NAMES(ZThread::Priority, 7, 0);
// The name of a value; empty outside 0..6.
ZString ZThreadPriorityName(int32_t value);

enum ZEditorMode : int32_t {
    ZEditorModeSliders = 0,
    ZEditorModeKnobs,
    ZEditorModeButtons,
};
ZENUM_NAMES(ZEditorMode, 3, 0);

// The digit at the end of an enumerator is part of its name and not its value: ZEnvelopePointMode1
// is 0, ZEnvelopePointFree1 is 3 and ZEnvelopePointSmooth2 is 6. New shapes belong at the end,
// after 11, if the existing numbers are to stay.
enum ZEnvelopePointType : int32_t {
    ZEnvelopePointMode1 = 0,
    ZEnvelopePointMode2,
    ZEnvelopePointMode3,
    ZEnvelopePointFree1,
    ZEnvelopePointDouble1,
    ZEnvelopePointSmooth1,
    ZEnvelopePointSmooth2,
    ZEnvelopePointStairs,
    ZEnvelopePointPulses,
    ZEnvelopePointSaw,
    ZEnvelopePointTriangles,
    ZEnvelopePointSines,
};
ZENUM_NAMES(ZEnvelopePointType, 12, 0);
// The name of a value; empty outside 0..11.
ZString ZEnvelopePointTypeName(int32_t value);

// Its enumerators and texts resemble the first two point types and even have the same numbers, but
// the type is a separate one with its own two-entry table.
enum ZEnvelopeSmoothingType : int32_t {
    ZEnvelopeSmoothingMode1 = 0,
    ZEnvelopeSmoothingMode2,
};
ZENUM_NAMES(ZEnvelopeSmoothingType, 2, 0);
// The name of a value; empty outside 0..1.
ZString ZEnvelopeSmoothingTypeName(int32_t value);

// Center is 1 in this type and in ZVerticalObjectLayout, and the outer positions are 0 and 2 in
// both. A mixed-up axis therefore yields a valid value and goes unnoticed: Right passed as a
// vertical layout reads as Bottom.
enum ZHorizontalObjectLayout : int32_t {
    ZHorizontalLayoutLeft = 0,
    ZHorizontalLayoutCenter,
    ZHorizontalLayoutRight,
};
ZENUM_NAMES(ZHorizontalObjectLayout, 3, 0);
// The name of a value; empty outside 0..2.
ZString ZHorizontalObjectLayoutName(int32_t value);

enum ZVerticalObjectLayout : int32_t {
    ZVerticalLayoutTop = 0,
    ZVerticalLayoutCenter,
    ZVerticalLayoutBottom,
};
ZENUM_NAMES(ZVerticalObjectLayout, 3, 0);
// The name of a value; empty outside 0..2.
ZString ZVerticalObjectLayoutName(int32_t value);

// Hamming at 1 and Hann at 2 are different windows despite the similar names: Hann falls to zero
// at its edges and Hamming does not. Value 0, the rectangular window, leaves the samples inside it
// unweighted.
enum ZSignalWindowType : int32_t {
    ZSignalWindowRectangular = 0,
    ZSignalWindowHamming,
    ZSignalWindowHann,
    ZSignalWindowBlackman,
    ZSignalWindowCosine,
    ZSignalWindowLanczos,
    ZSignalWindowBartlett,
    ZSignalWindowGauss,
    ZSignalWindowKaiser,
};
ZENUM_NAMES(ZSignalWindowType, 9, 0);

// The values 0 to 5 are named from slowest to extreme, while 6 and 7 are the two custom modes. A
// comparison by speed makes sense only below ZAttackReleaseCustom, and a new preset placed before
// it would move both custom values.
enum ZAttackReleaseProcessorMode : int32_t {
    ZAttackReleaseSlowest = 0,
    ZAttackReleaseSlow,
    ZAttackReleaseMedium,
    ZAttackReleaseFast,
    ZAttackReleaseFastest,
    ZAttackReleaseExtreme,
    ZAttackReleaseCustom,
    ZAttackReleaseCustomLogarithmic,
};
ZENUM_NAMES(ZAttackReleaseProcessorMode, 8, 3);
// The name of a value; empty outside 0..7.
ZString ZAttackReleaseProcessorModeName(int32_t value);

// Manual is 0, the two automatic modes are 1 and 2, and the linear ones are 3 and 4. The digit in
// ZReleaseTimeLinear1 is thus not its value.
enum ZReleaseTimeMode : int32_t {
    ZReleaseTimeManual = 0,
    ZReleaseTimeAutomatic,
    ZReleaseTimeAutomaticFast,
    ZReleaseTimeLinear1,
    ZReleaseTimeLinear2,
    ZReleaseTimeOpto,
};
ZENUM_NAMES(ZReleaseTimeMode, 6, 0);
// The name of a value; empty outside 0..5.
ZString ZReleaseTimeModeName(int32_t value);

enum ZSignalGeneratorMode : int32_t {
    ZSignalGeneratorModeNormal = 0,
    ZSignalGeneratorModeHarmonics,
};
ZENUM_NAMES(ZSignalGeneratorMode, 2, 0);

// Only the first letter after the prefix is a capital, even in compound words, so that
// lower-casing the rest of the identifier gives the stored text: ZControlTypeHscrollbar, value 12,
// is "hscrollbar".
enum ZControlType : int32_t {
    ZControlTypeEmpty = 0,
    ZControlTypeNobackground,
    ZControlTypeWindow,
    ZControlTypePanel,
    ZControlTypeControl,
    ZControlTypeStatic,
    ZControlTypeButton,
    ZControlTypeCaptionbutton,
    ZControlTypeCheckbox,
    ZControlTypeTracker,
    ZControlTypeRotator,
    ZControlTypeKnob,
    ZControlTypeHscrollbar,
    ZControlTypeVscrollbar,
    ZControlTypeEdit,
    ZControlTypeSwitcher,
    ZControlTypeProgressbar,
    ZControlTypeListbox,
    ZControlTypeTreecontrol,
    ZControlTypeTabset,
    ZControlTypeMenu,
    ZControlTypeMenubar,
};
ZENUM_NAMES(ZControlType, 22, 0);
// The name of a value; empty outside 0..21.
ZString ZControlTypeName(int32_t value);

// Zero means no caption, so a truth test separates none from the three sizes, which then grow with
// the value.
enum ZCaptionType : int32_t {
    ZCaptionNone = 0,
    ZCaptionSmall,
    ZCaptionNormal,
    ZCaptionLarge,
};
ZENUM_NAMES(ZCaptionType, 4, 0);
// The name of a value; empty outside 0..3.
ZString ZCaptionTypeName(int32_t value);

// A truth test only tells ZModalNone from the other four. Cancel is 2 and No is 4, so both count
// as true; code that wants agreement has to compare with Ok or Yes.
enum ZModalValue : int32_t {
    ZModalNone = 0,
    ZModalOk,
    ZModalCancel,
    ZModalYes,
    ZModalNo,
};
ZENUM_NAMES(ZModalValue, 5, 0);
// The name of a value; empty outside 0..4.
ZString ZModalValueName(int32_t value);

// Off and On match false and true, but the third state is 2 and also passes a plain truth test.
// Compare with ZCheckBoxOn where grayed must not count as checked.
enum ZCheckBoxState : int32_t {
    ZCheckBoxOff = 0,
    ZCheckBoxOn,
    ZCheckBoxGrayed,
};
ZENUM_NAMES(ZCheckBoxState, 3, 0);
// The name of a value; empty outside 0..2.
ZString ZCheckBoxStateName(int32_t value);

// One numbering holds metrics of different kinds, such as item heights, alpha values and border
// sizes, so the value selects a metric and says nothing of its unit.
enum ZStyleMetric : int32_t {
    ZStyleMetricDeflayoutspace = 0,
    ZStyleMetricScrollerlayoutspace,
    ZStyleMetricXspaceinzcontent,
    ZStyleMetricYspaceinzcontent,
    ZStyleMetricXborderinzcontent,
    ZStyleMetricYborderinzcontent,
    ZStyleMetricDefaultlistboxitemheight,
    ZStyleMetricListboxitemcheckboxsize,
    ZStyleMetricDefaulttreeitemheight,
    ZStyleMetricTreeitemcheckboxsize,
    ZStyleMetricAlphaenabled,
    ZStyleMetricAlphadisabled,
    ZStyleMetricTabsetleftsize,
    ZStyleMetricTabsetrightsize,
    ZStyleMetricTabsetoverlapsize,
    ZStyleMetricMenubarleftsize,
    ZStyleMetricMenubarrightsize,
    ZStyleMetricMenubaroverlapsize,
    ZStyleMetricCheckboxiconsize,
    // From here the metrics mostly come as x and y pairs with x first: icons are 19 and 20,
    // bitmaps 21 and 22, window borders 25 and 26. The splitter pair between them, 23 and 24, is
    // split by h and v instead.
    ZStyleMetricMaxstdiconsizex,
    ZStyleMetricMaxstdiconsizey,
    ZStyleMetricMaxstdbitmapsizex,
    ZStyleMetricMaxstdbitmapsizey,
    ZStyleMetricHsplittersize,
    ZStyleMetricVsplittersize,
    ZStyleMetricWindowbordersizex,
    ZStyleMetricWindowbordersizey,
};
ZENUM_NAMES(ZStyleMetric, 27, 0);

// Value 0 is the arrow, so a zero-initialised cursor is a usable one. The two directional arrows
// at 11 and 12 differ only in their last two letters.
enum ZStdCursor : int32_t {
    ZStdCursorArrow = 0,
    ZStdCursorWait,
    ZStdCursorCross,
    ZStdCursorIbeam,
    ZStdCursorLink,
    ZStdCursorNo,
    ZStdCursorPen,
    ZStdCursorEraser,
    ZStdCursorSelection,
    ZStdCursorMove,
    ZStdCursorSize,
    ZStdCursorArrowud,
    ZStdCursorArrowlr,
    ZStdCursorHollow,
};
ZENUM_NAMES(ZStdCursor, 14, 0);
// The name of a value; empty outside 0..13.
ZString ZStdCursorName(int32_t value);

// The large fonts end the list in one run, so the one with number n has the value 3 + n:
// ZStdFontLarge4 is 7.
enum ZStdFont : int32_t {
    ZStdFontNormal = 0,
    ZStdFontBold,
    ZStdFontItalic,
    ZStdFontSmall,
    ZStdFontLarge1,
    ZStdFontLarge2,
    ZStdFontLarge3,
    ZStdFontLarge4,
};
ZENUM_NAMES(ZStdFont, 8, 0);
// The name of a value; empty outside 0..7.
ZString ZStdFontName(int32_t value);

// Value 0 is a real icon, Left, so there is no number inside the range that means no icon. A
// caller that needs this has to keep it separately or use a number outside 0..52.
enum ZStdIcon : int32_t {
    ZStdIconLeft = 0,
    ZStdIconRight,
    ZStdIconUp,
    ZStdIconDown,
    ZStdIconAdd,
    ZStdIconDelete,
    ZStdIconMoveup,
    ZStdIconMovedown,
    ZStdIconDuplicate,
    ZStdIconReport,
    ZStdIconList,
    ZStdIconEye,
    ZStdIconPlus,
    ZStdIconMinus,
    ZStdIconMul,
    ZStdIconDiv,
    ZStdIconClose,
    ZStdIconMaximize,
    ZStdIconUnmaximize,
    ZStdIconMinimize,
    ZStdIconHelp,
    ZStdIconCollapse,
    ZStdIconLoad,
    ZStdIconSave,
    ZStdIconSaveas,
    ZStdIconDeletefile,
    ZStdIconDirectory,
    ZStdIconDirectoryup,
    ZStdIconCancel,
    ZStdIconOk,
    ZStdIconDefault,
    ZStdIconEnable,
    ZStdIconPencil,
    ZStdIconSelector,
    ZStdIconEraser,
    ZStdIconArrow,
    ZStdIconClipboardcopy,
    ZStdIconClipboardpaste,
    ZStdIconProcess,
    ZStdIconPlay,
    ZStdIconPause,
    ZStdIconZoomin,
    ZStdIconZoomout,
    ZStdIconZoomdefault,
    // The bullets form one run from 44 to 46, so the bullet with number n has the value 43 + n.
    ZStdIconBullet1,
    ZStdIconBullet2,
    ZStdIconBullet3,
    // The three check box icons, 47 to 49, stand in the same order as ZCheckBoxState. Adding a
    // state to this value gives its icon: grayed is 2, and 47 + 2 is ZStdIconCheckboxgrayed. Keep
    // both orders alike.
    ZStdIconCheckboxoff,
    ZStdIconCheckboxon,
    ZStdIconCheckboxgrayed,
    ZStdIconWww,
    ZStdIconMail,
    ZStdIconPhone,
};
ZENUM_NAMES(ZStdIcon, 53, 0);
// The name of a value; empty outside 0..52.
ZString ZStdIconName(int32_t value);

// Yes is 0 and No is 1 here, the reverse of a boolean, and in ZModalValue they are 3 and 4, so
// neither a flag nor a modal result can be used directly as a bitmap number.
enum ZStdBitmap : int32_t {
    ZStdBitmapYes = 0,
    ZStdBitmapNo,
    ZStdBitmapNotice,
    ZStdBitmapQuestion,
    ZStdBitmapExclamation,
};
ZENUM_NAMES(ZStdBitmap, 5, 0);
// The name of a value; empty outside 0..4.
ZString ZStdBitmapName(int32_t value);

// Red, green and blue close the list at 5, 6 and 7; the values are positions in the list and not
// colour codes.
enum ZStdColor : int32_t {
    ZStdColorText = 0,
    ZStdColorShape,
    ZStdColorHighlight,
    ZStdColorLight,
    ZStdColorDark,
    ZStdColorRed,
    ZStdColorGreen,
    ZStdColorBlue,
};
ZENUM_NAMES(ZStdColor, 8, 0);
// The name of a value; empty outside 0..7.
ZString ZStdColorName(int32_t value);

// Not a set of flags: Left is 1 and Right is 2, but or'ing them gives 3, which is Mono. The
// numbers also differ from ZSpectralAnalyzerChannelMode, where left is 0 and right is 1, so a cast
// between the two picks the wrong channel.
enum ZChannelMode : int32_t {
    ZChannelModeLeftPlusRight = 0,
    ZChannelModeLeft,
    ZChannelModeRight,
    ZChannelModeMono,
    ZChannelModeStereo,
    ZChannelModeMonoPlusStereo,
    // Kept apart from its counterpart ZChannelModeLeftPlusRight at 0 by five other modes, so the
    // two can't be told apart by a neighbouring value or a range test.
    ZChannelModeLeftPlusRightNeg,
    ZChannelModeSurround,
};
ZENUM_NAMES(ZChannelMode, 8, 0);
