import { CopyIcon, Trash2Icon } from "lucide-react";
import { lazy, useState } from "react";
import { toast } from "sonner";
import { Button } from "@/components/ui/button";
import { Card } from "@/components/ui/card";
import { PressToLoad } from "@/components/ui/press_to_load";
import { Spinner } from "@/components/ui/spinner";
import { cardDateParts } from "@/lib/card_dates";
import { entryActionLabel } from "@/lib/entry_label";
import { invoke } from "@/lib/ipc_bridge";
import type { ClipboardItem } from "@/lib/types";

// Loaded on the first press of a Delete button.
const DeleteEntryDialog = lazy(() => import("@/components/DeleteEntryDialog"));

export interface ClipboardItemCardProps {
  item: ClipboardItem;
  fetchHistory: () => Promise<void>;
}

export function ClipboardItemCard({ item, fetchHistory }: ClipboardItemCardProps) {
  const [deleting, setDeleting] = useState(false);
  const { date, time } = cardDateParts(item.created_at);

  const deleteItem = async () => {
    setDeleting(true);
    try {
      await invoke("delete_clipboard_item", { id: item.id });
      toast.success("Clipboard content deleted!");
      void fetchHistory();
    } catch (error) {
      console.error("Failed to delete clipboard content:", error);
      toast.error("Failed to delete clipboard content");
    } finally {
      setDeleting(false);
    }
  };

  const copyItem = async () => {
    try {
      await navigator.clipboard.writeText(item.content);
      toast.success("Copied to clipboard!");
    } catch (error) {
      console.error("Failed to copy to clipboard:", error);
      toast.error("Failed to copy to clipboard");
    }
  };

  const deleteButton = (
    <Button
      variant="destructive"
      size="icon"
      className="rounded-md text-foreground"
      disabled={deleting}
      aria-label={entryActionLabel("Delete", item.content)}
    >
      {deleting ? <Spinner /> : <Trash2Icon className="text-foreground" />}
    </Button>
  );

  return (
    <Card className="group/card h-full gap-0 overflow-hidden rounded-md p-0" data-slot="clipboard-item">
      <div className="repeat-linear mb-2 flex items-center justify-between rounded-t-md border-b text-xs text-muted-foreground">
        <span className="p-3">{date}</span>
        <span className="p-3">{time}</span>
      </div>
      {/* The padding sits outside the clamped text, which would otherwise paint a fourth line into it. */}
      <div className="flex-1 px-3 py-6" data-slot="clipboard-text">
        <p className="line-clamp-3 text-sm leading-5 break-words whitespace-pre-wrap text-muted-foreground transition-colors duration-300 group-hover/card:text-foreground">
          {item.content}
        </p>
      </div>
      <div className="flex items-center justify-end gap-2 border-t p-3">
        <PressToLoad button={deleteButton}>
          <DeleteEntryDialog trigger={deleteButton} onDelete={() => void deleteItem()} />
        </PressToLoad>
        <Button
          variant="outline"
          size="icon"
          className="group/copy rounded-md"
          onClick={() => void copyItem()}
          aria-label={entryActionLabel("Copy", item.content)}
        >
          <CopyIcon className="text-muted-foreground group-hover/copy:text-foreground" />
        </Button>
      </div>
    </Card>
  );
}
