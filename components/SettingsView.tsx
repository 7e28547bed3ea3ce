import { useCallback, useEffect, useState } from "react";
import { toast } from "sonner";
import { type LoadingState, SettingCard } from "@/components/SettingCard";
import { invoke } from "@/lib/ipc_bridge";
import {
  SETTINGS,
  type SettingConfig,
  type SettingValue,
  TRIGGER_LIMIT_ID,
  triggerLimitBounds,
  withStoredLimit,
} from "@/lib/settings";

export function SettingsView() {
  const [settings, setSettings] = useState<SettingConfig[]>([]);
  const [loading, setLoading] = useState<LoadingState>({ isLoading: false, loadingSettingId: "" });

  useEffect(() => {
    let live = true;
    const loadSettings = async () => {
      try {
        const stored = await invoke<number>("get_trigger_limit_from_store");
        if (live) setSettings(withStoredLimit(SETTINGS, stored));
      } catch (error) {
        console.warn("Failed to load settings from store, using default values:", error);
        if (live) setSettings(withStoredLimit(SETTINGS, undefined));
      }
    };
    void loadSettings();
    return () => {
      live = false;
    };
  }, []);

  const saveTriggerLimit = useCallback(
    async (value: SettingValue) => {
      try {
        if (typeof value !== "number") return;
        const { min, max } = triggerLimitBounds(settings);
        if (value < min || value > max) {
          toast.error(`Trigger limit must be between ${min} and ${max}`);
          return;
        }
        try {
          await invoke("update_trigger_limit", { newLimit: value });
          toast.success("Trigger limit updated successfully");
        } catch (error) {
          console.error(error);
          toast.error("Failed to update trigger limit");
        }
      } finally {
        setLoading({ isLoading: false, loadingSettingId: "" });
      }
    },
    [settings],
  );

  const saveHandlers: Record<string, (value: SettingValue) => Promise<void>> = {
    [TRIGGER_LIMIT_ID]: saveTriggerLimit,
  };

  if (settings.length === 0) return null;

  return (
    <div className="flex w-full max-w-4xl flex-col gap-10" data-slot="settings-view">
      {settings.map((setting) => (
        <SettingCard
          key={setting.id}
          config={{ ...setting }}
          isLoading={loading.isLoading && loading.loadingSettingId === setting.id}
          onSave={saveHandlers[setting.id]}
          setLoading={setLoading}
        />
      ))}
    </div>
  );
}
