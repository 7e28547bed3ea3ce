import { ChevronDownIcon, ChevronLeftIcon, ChevronRightIcon } from "lucide-react";
import { type ComponentProps, useEffect, useRef } from "react";
import {
  type DayButtonProps,
  DayPicker,
  type DayProps,
  getDefaultClassNames,
  useDayPicker,
} from "react-day-picker";
import { buttonVariants } from "@/components/ui/button";
import { cn } from "@/lib/utils";

export function Calendar({ className, classNames, ...props }: ComponentProps<typeof DayPicker>) {
  const d = getDefaultClassNames();
  return (
    <DayPicker
      showOutsideDays
      captionLayout="dropdown"
      className={cn("group/calendar p-3 [--cell-size:2rem]", className)}
      formatters={{
        // Short month names of the viewer's own locale.
        formatMonthDropdown: (date) => date.toLocaleString("default", { month: "short" }),
      }}
      classNames={{
        root: cn("w-fit", d.root),
        months: cn("relative flex flex-col gap-4", d.months),
        month: cn("flex w-full flex-col gap-4", d.month),
        nav: cn("absolute inset-x-0 top-0 flex w-full items-center justify-between gap-1", d.nav),
        button_previous: cn(
          buttonVariants({ variant: "ghost" }),
          "size-(--cell-size) p-0 select-none aria-disabled:opacity-50",
          d.button_previous,
        ),
        button_next: cn(
          buttonVariants({ variant: "ghost" }),
          "size-(--cell-size) p-0 select-none aria-disabled:opacity-50",
          d.button_next,
        ),
        month_caption: cn("flex h-(--cell-size) w-full items-center justify-center px-(--cell-size)", d.month_caption),
        dropdowns: cn("flex h-(--cell-size) w-full items-center justify-center gap-1.5 text-sm font-medium", d.dropdowns),
        dropdown_root: cn(
          "relative rounded-md border border-input shadow-xs has-focus:border-ring has-focus:ring-[3px] has-focus:ring-ring/50",
          d.dropdown_root,
        ),
        dropdown: cn("absolute inset-0 bg-popover opacity-0", d.dropdown),
        caption_label: cn(
          "flex h-8 items-center gap-1 rounded-md pr-1 pl-2 text-sm font-medium select-none [&>svg]:size-3.5 [&>svg]:text-muted-foreground",
          d.caption_label,
        ),
        month_grid: "w-full border-collapse",
        weekdays: cn("flex", d.weekdays),
        weekday: cn("flex-1 rounded-md text-[0.8rem] font-normal text-muted-foreground select-none", d.weekday),
        week: cn("mt-2 flex w-full", d.week),
        day: cn(
          "group/day relative aspect-square h-full w-full p-0 text-center select-none",
          d.day,
        ),
        range_start: cn("rounded-l-md bg-accent", d.range_start),
        range_middle: cn("rounded-none", d.range_middle),
        range_end: cn("rounded-r-md bg-accent", d.range_end),
        today: cn("rounded-md bg-accent text-accent-foreground data-[selected=true]:rounded-none", d.today),
        outside: cn("text-muted-foreground aria-selected:text-muted-foreground", d.outside),
        disabled: cn("text-muted-foreground opacity-50", d.disabled),
        // Only the neighbouring-month days beyond the navigable span are hidden; they still fill
        // their week (see SpanEdgeDay).
        hidden: d.hidden,
        ...classNames,
      }}
      components={{
        Chevron: ({ className: chevronClass, orientation, ...rest }) => {
          const Icon =
            orientation === "left" ? ChevronLeftIcon : orientation === "right" ? ChevronRightIcon : ChevronDownIcon;
          return <Icon className={cn("size-4", chevronClass)} {...rest} />;
        },
        DayButton: CalendarDayButton,
        Day: SpanEdgeDay,
      }}
      {...props}
    />
  );
}

function CalendarDayButton({ className, day, modifiers, ...rest }: DayButtonProps) {
  // The calendar moves its keyboard focus by marking a day focused; the button must take it.
  const ref = useRef<HTMLButtonElement>(null);
  useEffect(() => {
    if (modifiers.focused) ref.current?.focus();
  }, [modifiers.focused]);
  return (
    <button
      ref={ref}
      data-day={day.date.toLocaleDateString("en-US")}
      data-selected-single={
        modifiers.selected && !modifiers.range_start && !modifiers.range_end && !modifiers.range_middle
      }
      data-range-start={modifiers.range_start}
      data-range-end={modifiers.range_end}
      data-range-middle={modifiers.range_middle}
      className={cn(
        buttonVariants({ variant: "ghost", size: "icon" }),
        "flex aspect-square size-auto w-full min-w-(--cell-size) flex-col gap-1 leading-none font-normal",
        day.outside && "text-muted-foreground",
        "data-[selected-single=true]:bg-primary data-[selected-single=true]:text-primary-foreground",
        "data-[range-start=true]:rounded-md data-[range-start=true]:rounded-r-none data-[range-start=true]:bg-primary data-[range-start=true]:text-primary-foreground",
        "data-[range-end=true]:rounded-md data-[range-end=true]:rounded-l-none data-[range-end=true]:bg-primary data-[range-end=true]:text-primary-foreground",
        "data-[range-middle=true]:rounded-none data-[range-middle=true]:bg-accent",
        // Neighbouring-month days keep the muted-foreground colour in the middle of a range as well.
        day.outside ? "data-[range-middle=true]:text-muted-foreground" : "data-[range-middle=true]:text-accent-foreground",
        "data-[range-start=true]:data-[range-end=true]:rounded-md",
        className,
      )}
      {...rest}
    />
  );
}

/** The picker leaves the cells of neighbouring-month days beyond the first or last navigable
 *  month empty; this gives them a day button like every other neighbouring-month day. */
function SpanEdgeDay({ day, modifiers, children, ...cell }: DayProps) {
  const { select, classNames, labels } = useDayPicker<{ mode: "range" }>();
  if (!modifiers.hidden || !day.outside) return <td {...cell}>{children}</td>;
  const shown = { ...modifiers, hidden: false };
  return (
    <td {...cell} data-hidden={undefined}>
      <CalendarDayButton
        type="button"
        tabIndex={-1}
        aria-label={labels.labelDayButton(day.date, shown)}
        className={classNames.day_button}
        day={day}
        modifiers={shown}
        onClick={(event) => select?.(day.date, shown, event)}
      >
        {day.date.getDate()}
      </CalendarDayButton>
    </td>
  );
}
