import { ChevronLeftIcon, ChevronRightIcon, RefreshCwIcon, SearchIcon } from "lucide-react";
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { toast } from "sonner";
import { ClipboardItemCard } from "@/components/ClipboardItemCard";
import { DateRangePicker } from "@/components/DateRangePicker";
import { Badge } from "@/components/ui/badge";
import { Button } from "@/components/ui/button";
import { Input } from "@/components/ui/input";
import { Spinner } from "@/components/ui/spinner";
import { initialRange } from "@/lib/date_range";
import { takeFirstHistoryFetch } from "@/lib/first_history_fetch";
import { buildHistoryFilter } from "@/lib/history_filter";
import { invoke } from "@/lib/ipc_bridge";
import { clampPage, countLabel, narrowBySearch, pageButtons, pageCount, visibleItems } from "@/lib/paging";
import type { ClipboardItem, DateRange } from "@/lib/types";
import { cn } from "@/lib/utils";

export function ClipboardHistoryView() {
  const [items, setItems] = useState<ClipboardItem[]>([]);
  const [loading, setLoading] = useState(true);
  const [inFlight, setInFlight] = useState(0);
  const [page, setPage] = useState(1);
  const [search, setSearch] = useState("");
  // The page's first view sent its fetch before attaching; this view's first fetch is that one.
  const [first] = useState(takeFirstHistoryFetch);
  const firstReply = useRef(first?.reply);
  const [range, setRange] = useState<DateRange | undefined>(() => first?.range ?? initialRange(new Date()));

  const showReply = useCallback(async (reply: Promise<ClipboardItem[]>) => {
    setInFlight((n) => n + 1);
    try {
      setItems(await reply);
    } catch (error) {
      console.error("Failed to fetch clipboard history:", error);
      toast.error("Failed to fetch clipboard history");
    } finally {
      setInFlight((n) => n - 1);
      setLoading(false);
    }
  }, []);

  const fetchHistory = useCallback(
    () => showReply(invoke<ClipboardItem[]>("get_clipboard_history", { filter: buildHistoryFilter(range, search) })),
    [range, search, showReply],
  );

  // Runs at creation and again whenever the search text or the range changes.
  useEffect(() => {
    const sent = firstReply.current;
    firstReply.current = undefined;
    void (sent ? showReply(sent) : fetchHistory());
  }, [fetchHistory, showReply]);

  const shown = useMemo(() => narrowBySearch(items, search), [items, search]);
  const pages = pageCount(shown.length);
  const currentPage = clampPage(page, pages);
  useEffect(() => {
    if (currentPage !== page) setPage(currentPage);
  }, [currentPage, page]);

  if (loading) {
    return (
      <div className="flex h-64 items-center justify-center" data-slot="history-loading">
        <Spinner className="size-6 text-muted-foreground" />
      </div>
    );
  }

  const visible = visibleItems(shown, currentPage);

  return (
    <div className="flex flex-col gap-6" data-slot="history-view">
      <div className="flex flex-wrap items-center justify-between gap-4">
        <div className="flex flex-wrap items-center gap-4">
          <div className="relative">
            <SearchIcon className="pointer-events-none absolute top-1/2 left-3 size-4 -translate-y-1/2 text-muted-foreground" />
            <Input
              type="text"
              className="w-80 pl-10"
              placeholder="Search clipboard content..."
              aria-label="Search clipboard content"
              value={search}
              onChange={(event) => {
                setSearch(event.target.value);
                setPage(1);
              }}
              onKeyDown={(event) => {
                if (event.key === "Enter") void fetchHistory();
              }}
            />
          </div>
          <DateRangePicker range={range} setRange={setRange} />
        </div>
        <div className="flex flex-wrap items-center gap-2">
          <Badge className="h-9 rounded-md bg-primary/20 px-4 text-xs font-medium text-foreground hover:bg-primary/30">
            {countLabel(shown.length, search)}
          </Badge>
          <Button variant="outline" size="sm" onClick={() => void fetchHistory()} aria-busy={inFlight > 0}>
            <RefreshCwIcon className={cn("size-4", inFlight > 0 && "animate-spin")} />
            Refresh
          </Button>
        </div>
      </div>

      {shown.length === 0 ? (
        <div className="mx-auto mt-6 w-full rounded-md border-2 bg-primary/10 p-16 text-center text-muted-foreground md:w-3/4 lg:w-1/2">
          {search !== "" ? (
            <>
              <p>No clipboard entries match your search</p>
              <p className="mt-2 text-sm">Try a different search term</p>
            </>
          ) : (
            <>
              <p>No clipboard history available</p>
              <p className="mt-2 text-sm">Copy something to get started!</p>
            </>
          )}
        </div>
      ) : (
        <div className="grid grid-cols-1 gap-4 md:grid-cols-2 lg:grid-cols-3 xl:grid-cols-4">
          {visible.map((item) => (
            <ClipboardItemCard key={item.id} item={item} fetchHistory={fetchHistory} />
          ))}
        </div>
      )}

      {pages > 1 && (
        <nav className="flex items-center justify-center gap-2" aria-label="Pages">
          <Button
            variant="outline"
            size="sm"
            disabled={currentPage === 1}
            onClick={() => currentPage > 1 && setPage(currentPage - 1)}
          >
            <ChevronLeftIcon className="size-4" />
            Previous
          </Button>
          <div className="flex items-center gap-1">
            {pageButtons(pages).map((button, index) =>
              button === "ellipsis" ? (
                <span key={`gap-${index}`} className="px-2 text-muted-foreground">
                  ...
                </span>
              ) : (
                <Button
                  key={button}
                  variant={button === currentPage ? "default" : "outline"}
                  size="sm"
                  className={cn("size-8 rounded-md p-0", button === currentPage && "text-white")}
                  aria-current={button === currentPage ? "page" : undefined}
                  onClick={() => setPage(button)}
                >
                  {button}
                </Button>
              ),
            )}
          </div>
          <Button
            variant="outline"
            size="sm"
            disabled={currentPage === pages}
            onClick={() => currentPage < pages && setPage(currentPage + 1)}
          >
            Next
            <ChevronRightIcon className="size-4" />
          </Button>
        </nav>
      )}
    </div>
  );
}
