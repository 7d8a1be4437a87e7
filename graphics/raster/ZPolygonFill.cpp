// Scanline polygon fill over an active edge list, without anti-aliasing.

#include "core/ZArray.h"
#include "graphics/ZBitmap.h"
#include "graphics/raster/ZPixelOp.h"
#include "graphics/raster/ZPolygonEdge.h"

template <ZColorOp Op>
void ZBitmap::FillPolygon(const ZArray<ZPoint>& points, ZPixelOp<Op> op) {
    const int32_t n = points.GetCount();
    if (n <= 0 || !CanDraw()) return;
    ZPolygonEdgeArray edges;
    for (int32_t i = 0; i < n; ++i) {
        const ZPoint p = points[i == 0 ? n - 1 : i - 1], q = points[i];
        if (p.y == q.y) continue;
        ZPolygonEdge e;
        if (p.y > q.y) {
            e = ZPolygonEdge{q.x, q.y, q.x, q.y, p.x, p.y, -1};
        } else {
            e = ZPolygonEdge{p.x, p.y, p.x, p.y, q.x, q.y, +1};
        }
        edges.Add(e);
    }
    FillPolygonEdges<Op>(edges, op);
}

template <ZColorOp Op>
void ZBitmap::FillPolygonEdges(ZPolygonEdgeArray& table, ZPixelOp<Op> op) {
    const int32_t total = table.GetCount();
    if (total == 0 || !CanDraw()) return;
    table.Sort(0, total - 1);
    const ZRect clip = clip_;
    ZColor* pixels = GetPixels();
    ZPolygonEdgeArray active;
    int32_t next = 0;
    int64_t row = table[0].y0;
    while (next < total && table[next].y0 == row)
        active.Add(table[next++]);
    while (active.GetCount() > 0) {
        if (row > clip.bottom) break;
        if (row < clip.top) {
            // Rows above the clip are passed over in one step, up to the clip or the next edge
            // that starts, so a vertex far above the target costs nothing.
            int64_t to = clip.top;
            if (next < total && table[next].y0 < to) to = table[next].y0;
            if (to > row + 1) {
                for (int32_t i = 0; i < active.GetCount();) {
                    ZPolygonEdge& e = active[i];
                    if (e.y1 < to) {
                        active.RemoveAt(i);
                        continue;
                    }
                    e.y = int32_t(to);
                    e.x = int32_t(e.x0 + int64_t(e.x1 - int64_t(e.x0)) * (e.y - int64_t(e.y0)) /
                                             (int64_t(e.y1) - e.y0));
                    ++i;
                }
                row = to;
                while (next < total && table[next].y0 == row)
                    active.Add(table[next++]);
                active.SortActive();
                continue;
            }
        }
        if (row >= clip.top) {
            ZColor* line = pixels + row * width_;
            const ZPolygonEdge* e = active.GetItems();
            const int32_t count = active.GetCount();
            int32_t m = clip.left, k = 0;
            while (k < count) {
                const int32_t s = k, d = e[s].dir;
                int32_t start = e[s].x > m ? e[s].x : m;
                k = s + 1;
                // Inner edges: coincident pairs running opposite ways (a peak or valley) are
                // passed over, and so are edges running the way of the start edge.
                while (k < count - 1) {
                    if (k < count - 2 && e[k].x == e[k + 1].x && e[k].dir != e[k + 1].dir) {
                        k += 2;
                        continue;
                    }
                    if (e[k].dir != d) break;
                    ++k;
                }
                // The end boundary takes in the edges after it that run the same way (nested
                // sides of a self-crossing shape), up to the last edge of the row, but never a
                // coincident pair running opposite ways: that is a tip lying outside this span.
                if (k < count && e[k].x != e[k - 1].x)
                    while (k < count - 1 && e[k + 1].dir != d) {
                        if (k < count - 2 && e[k + 1].x == e[k + 2].x && e[k + 1].dir != e[k + 2].dir) break;
                        ++k;
                    }
                int32_t end = e[k < count - 1 ? k : count - 1].x;
                ++k;
                if (start > clip.right || end < clip.left) continue;
                if (end > clip.right) end = clip.right;
                if (end < start) end = start;
                for (int32_t x = start; x <= end; ++x)
                    op.Cover(line[x], 255);
                m = end + 1;
            }
        }
        for (int32_t i = 0; i < active.GetCount();) {
            ZPolygonEdge& e = active[i];
            ++e.y;
            if (e.y > e.y1) {
                active.RemoveAt(i);
                continue;
            }
            // 64-bit product: no coordinate pair can overflow it.
            e.x = e.y1 == e.y0 ? e.x0
                               : int32_t(e.x0 + int64_t(e.x1 - int64_t(e.x0)) * (e.y - int64_t(e.y0)) /
                                                    (int64_t(e.y1) - e.y0));
            ++i;
        }
        ++row;
        while (next < total && table[next].y0 == row)
            active.Add(table[next++]);
        active.SortActive();
    }
}

#define ZRASTER_INSTANTIATE_POLYGON(Op)                                                                      \
    template void ZBitmap::FillPolygon<ZColorOp::Op>(const ZArray<ZPoint>&, ZPixelOp<ZColorOp::Op>);         \
    template void ZBitmap::FillPolygonEdges<ZColorOp::Op>(ZPolygonEdgeArray&, ZPixelOp<ZColorOp::Op>);
ZRASTER_FOR_EACH_OP(ZRASTER_INSTANTIATE_POLYGON)
