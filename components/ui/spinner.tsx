import { LoaderCircleIcon } from "lucide-react";
import { cn } from "@/lib/utils";

/** A loader circle turning once a second. */
export function Spinner({ className }: { className?: string }) {
  return <LoaderCircleIcon aria-hidden="true" data-slot="spinner" className={cn("size-4 animate-spin", className)} />;
}
