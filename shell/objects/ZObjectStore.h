#pragma once
// Small attribute helpers shared by the Store operations of the modulation objects.

#include <cmath>
#include <cstdint>

#include "core/ZString.h"
#include "io/ZStoreArchive.h"
#include "io/ZXmlItem.h"

struct ZObjectStore {

    // A real read from an attribute: value when present and a finite number, else fallback.
    static double ReadReal(ZXmlItem& item, const char* name, double fallback) {
        if (!item.HasAttribute(name)) return fallback;
        const double v = ZString::ToDouble(item.GetAttribute());
        return std::isfinite(v) ? v : fallback;
    }

    // A decimal integer read from an attribute, fallback when absent.
    static int64_t ReadInt(ZXmlItem& item, const char* name, int64_t fallback) {
        if (!item.HasAttribute(name)) return fallback;
        return ZString::ToInt64(item.GetAttribute());
    }

    // Saved only when not 0 (an old attribute is removed), 0 when absent.
    static void StoreNonZeroReal(const ZStoreArchive& a, const char* name, double& value) {
        if (a.IsSaving()) {
            if (value != 0)
                a.item->SetAttribute(name, value);
            else
                a.item->RemoveAttribute(name);
        } else {
            value = ReadReal(*a.item, name, 0);
        }
    }

    // Always saved; loaded when present, otherwise kept.
    static void StoreKeptReal(const ZStoreArchive& a, const char* name, double& value) {
        if (a.IsSaving())
            a.item->SetAttribute(name, value);
        else
            value = ReadReal(*a.item, name, value);
    }

    // A byte saved only when non-zero, 0 when absent.
    static void StoreNonZeroByte(const ZStoreArchive& a, const char* name, uint8_t& value) {
        if (a.IsSaving()) {
            if (value != 0)
                a.item->SetAttribute(name, int32_t(value));
            else
                a.item->RemoveAttribute(name);
        } else {
            const int64_t v = ReadInt(*a.item, name, 0);
            value = uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
        }
    }
};
